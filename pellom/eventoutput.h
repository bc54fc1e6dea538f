// Where an event goes: the event log file and the sound player, and the seams
// behind them. The product stamps log lines with the local time and plays
// sounds through the multimedia service (winmm); tests replace both.
//
// Names taken from a profile (log and sound files) are only ever opened as
// files: a sound is played from a file found on disk, never by alias or
// default sound, and a log must be a disk file.
#pragma once

#include <windows.h>

#include <string>

#include "pellom_api.h"

struct EventOutputSeams {
    void (*LocalTime)(SYSTEMTIME* now);
    // Starts `path` asynchronously, once or looping; it replaces any sound
    // that still plays. False when it could not be started.
    bool (*PlayFile)(const char* path, bool loop);
    void (*StopAll)();
};
PELLOM_API extern EventOutputSeams EventOutput;
// The product's seams (local time, winmm).
PELLOM_API extern const EventOutputSeams ProductEventOutput;

enum { EventTextMax = 255 };   // a longer event text is cut in its log line

// One log line: "MM-DD-YYYY,hh:mm:ss " (month, day, year, time), the event
// text (cut at EventTextMax characters) and an end of line.
PELLOM_API std::string FormatEventLine(const SYSTEMTIME& time, const char* text);

// The full path of a sound file as the player would find it (the name as
// given, then the search path, then the Windows media folder); empty when no
// such file exists.
PELLOM_API std::string FindSoundFile(const char* name);

// A sound file that cannot be found is reported once per name for the life
// of the process (a message box owned by `window`); true when it was found.
PELLOM_API bool PlayEventSound(HWND window, const char* name, bool loop);

// An event log: a disk file opened for appending, written one whole line at
// a time (nothing is buffered, so every line is on disk when Write returns).
class PELLOM_API EventLogFile {
public:
    // Opens `name` for appending; null after "Error opening file" was shown.
    static EventLogFile* Open(const char* name, HWND window);
    ~EventLogFile();
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // A write that fails is reported once per log; later lines are still tried.
    bool Write(const std::string& line, HWND window);
    const std::string& Name() const { return name_; }

private:
    EventLogFile(HANDLE file, const char* name) : file_(file), name_(name) {}
    HANDLE file_;
    std::string name_;
    bool failureShown_ = false;
};
