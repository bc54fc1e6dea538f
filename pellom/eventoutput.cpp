/*
 * Sends events to their outputs: sounds go through the multimedia PlaySound call and log lines to
 * an appended disk file. EventOutput holds the time, play and stop functions the rest of the code
 * calls, and it starts as a copy of the product functions. PlayEventSound resolves a name with
 * FindSoundFile and plays it through EventOutput. A controller's log line is built by
 * FormatEventLine from the seam's local time and written whole by EventLogFile::Write.
 */
#include "eventoutput.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "errors.h"

namespace {

void ProductLocalTime(SYSTEMTIME* now) { GetLocalTime(now); }

bool ProductPlayFile(const char* path, bool loop)
{
    // By file name only: no alias, no registry sound, no default beep.
    DWORD flags = SND_FILENAME | SND_ASYNC | SND_NODEFAULT | (loop ? SND_LOOP : 0);
    return PlaySoundA(path, nullptr, flags) != FALSE;
}

// PlaySound with a null sound stops any sound this process is playing.
void ProductStopAll() { PlaySoundA(nullptr, nullptr, 0); }

bool IsPlainFile(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing path and a directory both fail, so only an existing file is accepted.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Searched(const char* name)
{
    char found[MAX_PATH] = {};
    DWORD n = SearchPathA(nullptr, name, nullptr, sizeof found, found, nullptr);
    // SearchPathA returns 0 when nothing is found, and the needed size when the buffer is too
    // small, so either case gives an empty result.
    return n > 0 && n < sizeof found ? std::string(found) : std::string();
}

}  // namespace

const EventOutputSeams ProductEventOutput = {ProductLocalTime, ProductPlayFile, ProductStopAll};
// EventOutput is a writable copy, so tests can swap its functions and later restore them from
// ProductEventOutput.
EventOutputSeams EventOutput = ProductEventOutput;

std::string FormatEventLine(const SYSTEMTIME& t, const char* text)
{
    char stamp[200];
    // The stamp is always 20 characters: ten for the date, a comma, eight for the time and a
    // trailing space.
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d,%02d:%02d:%02d ", t.wMonth, t.wDay, t.wYear, t.wHour,
                  t.wMinute, t.wSecond);
    std::string line = stamp;
    // strnlen stops at EventTextMax even when the text has no terminator within that many bytes.
    if (text) line.append(text, strnlen(text, EventTextMax));
    line += "\r\n";
    return line;
}

std::string FindSoundFile(const char* name)
{
    if (!name || !*name) return {};
    // A name that already reaches a file, relative to the current folder or absolute, is returned
    // unchanged.
    if (IsPlainFile(name)) return name;
    std::string path = Searched(name);
    if (!path.empty() && IsPlainFile(path)) return path;
    // Sounds named without a folder may be the system's own.
    if (!std::strpbrk(name, "\\/:")) {
        char windows[MAX_PATH] = {};
        UINT n = GetWindowsDirectoryA(windows, sizeof windows);
        // A zero result or one that does not fit the buffer means the Windows folder is unknown,
        // so that lookup is skipped.
        if (n > 0 && n < sizeof windows) {
            // For example, "ding.wav" becomes the Windows folder followed by "\Media\ding.wav".
            path = std::string(windows) + "\\Media\\" + name;
            if (IsPlainFile(path)) return path;
        }
    }
    return {};
}

bool PlayEventSound(HWND window, const char* name, bool loop)
{
    std::string path = FindSoundFile(name);
    if (path.empty()) {
        // The static set outlives every call; insert reports a new name only once, so repeated
        // misses stay silent, and a null name is kept as an empty one.
        static std::set<std::string> reported;
        if (reported.insert(name ? name : "").second) {
            std::string text = std::string("Cannot find the sound file ") + (name ? name : "");
            ShowMessageBox(window, text.c_str(), "Event Controller", MB_OK);
        }
        return false;
    }
    // The result of PlayFile is not checked: true only means the file was found.
    EventOutput.PlayFile(path.c_str(), loop);
    return true;
}

EventLogFile* EventLogFile::Open(const char* name, HWND window)
{
    // FILE_APPEND_DATA sends each write to the end of the file, and OPEN_ALWAYS creates the file
    // when it is missing. A null or empty name goes straight to the error.
    HANDLE file = name && *name ? CreateFileA(name, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                                : INVALID_HANDLE_VALUE;
    // A log is a file on disk: a device or a pipe named by a profile is refused.
    if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    if (file == INVALID_HANDLE_VALUE) {
        ShowMessageBox(window, "Error opening file", "Error", MB_OK);
        return nullptr;
    }
    // The caller owns the returned log; its destructor closes the handle.
    return new EventLogFile(file, name);
}

EventLogFile::~EventLogFile() { CloseHandle(file_); }

bool EventLogFile::Write(const std::string& line, HWND window)
{
    DWORD written = 0;
    // A short write counts as a failure as well.
    bool ok = WriteFile(file_, line.data(), DWORD(line.size()), &written, nullptr) && written == line.size();
    if (!ok && !failureShown_) {
        failureShown_ = true;
        std::string text = "Cannot write to the event log " + name_;
        ShowMessageBox(window, text.c_str(), "Error", MB_OK);
    }
    return ok;
}
