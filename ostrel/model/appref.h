// The preferences record of a profile and the small shared model helpers.
#pragma once

#include "persist.h"

// View size, grid, layer, application font and text justification.
class OSTREL_API APPref : public Persist {
public:
    int32_t Reserved56 = 0;
    int32_t ViewWidth = 0;
    int32_t ViewHeight = 0;
    uint16_t GridX = 0;
    uint16_t GridY = 0;
    int32_t Layer = 0;
    int32_t LayerApplied = 0;   // the copy that a load applies
    int32_t Reserved80 = 0;
    LOGFONTA Font = {};
    int32_t Justify = 0;

    enum { RecordSize = 148, Type = 64 };

    APPref();
    explicit APPref(HANDLE file);  // header only: a place holder in PersArray
    APPref(const APPref& other) = default;
    APPref& operator=(const APPref& other) = default;

    using Persist::Copy;
    // Reads the preferences record at the file position and applies it.
    void Copy(HANDLE file);
    void GetSysFont(const LOGFONTA& font);
    void ClearPersArrayItem();

    using Persist::BuildId;
    using Persist::BuildLink;
    void BuildId() override;
    void BuildLink() override;
    void NSaveToFile(HANDLE file, int mode) override;

private:
    void SetHeader();
    void TakeGlobals();
};

RECORD_SIZE(APPref, 148);
RECORD_FIELD(APPref, Reserved56, 56);
RECORD_FIELD(APPref, ViewWidth, 60);
RECORD_FIELD(APPref, ViewHeight, 64);
RECORD_FIELD(APPref, GridX, 68);
RECORD_FIELD(APPref, GridY, 70);
RECORD_FIELD(APPref, Layer, 72);
RECORD_FIELD(APPref, LayerApplied, 76);
RECORD_FIELD(APPref, Reserved80, 80);
RECORD_FIELD(APPref, Font, 84);
RECORD_FIELD(APPref, Justify, 144);

// One plug-in menu entry.
class OSTREL_API MenuClass {
public:
    char Caption[20] = {};
    uint32_t TypeId = 0;
    int32_t CommandId = 0;
    uint8_t ObjectClass = 0;   // 0 tool, 1 communication object, 2 canvas object
    uint8_t Shown = 0;

    MenuClass(uint32_t typeId, const char* caption);
    MenuClass(const MenuClass&) = default;
    MenuClass& operator=(const MenuClass&) = default;
};

// Exported for compatibility; nothing uses it.
class OSTREL_API ErrH {
public:
    explicit ErrH(int) {}
    ErrH& operator=(const ErrH&) { return *this; }
};

// Whether an object of `layer` is drawn and hit on the current layer.
OSTREL_API bool CheckLayer(int layer, int unused = 0);
// Exchanges the two bytes of a 16-bit value in place.
OSTREL_API void SwapWord(uint16_t* value);
