/*
 * Converts between an object's in-memory record image and the shorter form kept in profiles. The
 * Dropped() bytes that end at APPBase::RecordSize are left out on write and skipped on read. Every
 * other byte is copied in order, so fields after the base keep their order and only move down.
 * WriteStored builds the stored bytes from the live object. ReadStored checks the header, then
 * copies the body back over the object, leaving the dropped bytes as they were.
 */
#include "stored_record.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "appbase.h"
#include "errors.h"
#include "fileio.h"
#include "persist.h"

// The dropped block always ends where the base ends. For example, a 464-byte image stored in 408
// bytes drops 56 bytes that end at APPBase::RecordSize.
int StoredForm::DropAt() const { return APPBase::RecordSize - Dropped(); }

int StoredOffset(const StoredForm& form, int imageOffset)
{
    // Offsets before the dropped block are the same in both forms. Later offsets move down by
    // Dropped(). With 56 bytes dropped, image offset 456 is stored at 400.
    return imageOffset < form.DropAt() ? imageOffset : imageOffset - form.Dropped();
}

int WriteStored(Persist* object, HANDLE file, const StoredForm& form)
{
    const auto* image = reinterpret_cast<const uint8_t*>(object);
    std::vector<uint8_t> bytes(size_t(form.storedSize));
    int at = form.DropAt();
    std::memcpy(bytes.data(), image, size_t(at));
    // The class's own fields, from the base's end up to imageSize, follow the base prefix
    // directly.
    std::memcpy(bytes.data() + at, image + APPBase::RecordSize, size_t(form.imageSize - APPBase::RecordSize));
    // The image's first word is the vtable word, so the stored copy gets 0 there. The stored size
    // goes into the word at offset 4.
    std::memset(bytes.data(), 0, 4);
    std::memcpy(bytes.data() + 4, &form.storedSize, 4);
    return FWrite(file, bytes.data(), bytes.size());
}

void ReadStored(Persist* object, HANDLE file, const StoredForm& form, int type, const char* name)
{
    std::vector<uint8_t> bytes(size_t(form.storedSize));
    // Only the header is read first, so the size at offset 4 and the type at offset 12 can be
    // checked before the body is read.
    int got = FRead(file, bytes.data(), Persist::HeaderSize);
    int32_t size = 0, storedType = 0;
    std::memcpy(&size, bytes.data() + 4, 4);
    std::memcpy(&storedType, bytes.data() + 12, 4);
    char text[160];
    if (!got || storedType != type) {
        std::snprintf(text, sizeof text, "Type mismatch in load offset %lx %x %x %s", FTell(file), storedType,
                      type, name);
        FatalBox(text, "Error");
    }
    if (size != form.storedSize) {
        std::snprintf(text, sizeof text, "Size mismatch in load %lx %d %d %x %s", FTell(file), size,
                      form.storedSize, storedType, name);
        FatalBox(text, "Error");
    }
    if (!FRead(file, bytes.data() + Persist::HeaderSize, unsigned(size - Persist::HeaderSize))) {
        std::snprintf(text, sizeof text, "Record cut short in load %lx %s", FTell(file), name);
        FatalBox(text, "Error");
    }
    auto* image = reinterpret_cast<uint8_t*>(object);
    int at = form.DropAt();
    // Copying starts at offset 4, which keeps the object's vtable word. The dropped bytes of the
    // image are not written.
    std::memcpy(image + 4, bytes.data() + 4, size_t(at - 4));
    std::memcpy(image + APPBase::RecordSize, bytes.data() + at, size_t(form.imageSize - APPBase::RecordSize));
    TerminateText(object->ObDesc);
}
