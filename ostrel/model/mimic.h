// Connectors and connection segments. A connector is a 16 x 16 icon owned by
// one canvas object, at a fixed offset from the owner's position; it heads a
// chain of line segments. Segments live in memory only: I/O points rebuild
// them from their bindings after a load.
#pragma once

#include "persist.h"

class APPBase;
class AppLine;
class MimicSeg;

class OSTREL_API MimicConn : public Persist {
public:
    int16_t XOff = 0;            // icon position relative to the owner's position
    int16_t YOff = 0;
    uint8_t Width = 16;
    uint8_t Height = 16;
    RecordPad<2> pad62;
    MimicSeg* FirstSeg = nullptr;   // head of the segment chain (run-time value)
    APPBase* Owner = nullptr;       // owning canvas object (run-time value)
    HBITMAP Bitmap = nullptr;       // the icon (run-time value)

    enum { RecordSize = 76, IconSize = 16 };

    MimicConn() = default;
    MimicConn(const MimicConn&) = default;   // every field, references included
    MimicConn& operator=(const MimicConn&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    void BuildId() override;
    void BuildLink(unsigned id, unsigned type) override;

    // Slot order after the record slots: keep it.
    // Draws the icon at the owner's screen position (x, y) and makes that the
    // start point of the connector's own segments.
    virtual void Draw(HWND window, int x, int y);
    // Moves the end point of the connector's own segments to (x, y) and draws.
    virtual void Track(HWND window, uint16_t a, uint16_t b, int x, int y);
    virtual void ReDraw(HWND window, int x, int y);
    virtual void Hide(HWND window);
    virtual void ShowSegments(HWND window);
    virtual void SetOwn(APPBase* owner);
    // Releases the icon and the first segment (only that one).
    ~MimicConn() override;

protected:
    // Build and load helpers of the kinds.
    void Build(int x, int y, APPBase* owner, int type, const char* desc);
    void Load(HANDLE file, int type, const char* name);
    void TakeOver(MimicConn* loaded, int type, const char* desc);
    void LoadIcon(HINSTANCE module, const char* name);
};

RECORD_SIZE(MimicConn, 76);
RECORD_FIELD(MimicConn, XOff, 56);
RECORD_FIELD(MimicConn, YOff, 58);
RECORD_FIELD(MimicConn, Width, 60);
RECORD_FIELD(MimicConn, Height, 61);
RECORD_FIELD(MimicConn, FirstSeg, 64);
RECORD_FIELD(MimicConn, Owner, 68);
RECORD_FIELD(MimicConn, Bitmap, 72);

// Connector of I/O points, devices, LEDs and value displays.
class OSTREL_API MimicIOConn : public MimicConn {
public:
    enum { Type = 21 };
    MimicIOConn(int x, int y, HINSTANCE module, APPBase* owner);
    MimicIOConn(HANDLE file, HINSTANCE module);
    // Take-over copy: offsets, segments and icon pass from the loaded connector.
    explicit MimicIOConn(MimicIOConn* loaded);
    MimicIOConn(const MimicIOConn&) = default;
    MimicIOConn& operator=(const MimicIOConn&) = default;
    // Takes the ids and offsets of a loaded connector into this one.
    void Copy(MimicIOConn* loaded);
    using Persist::Copy;
    void NSaveToFile(HANDLE file, int mode) override;
};

// Connector of tools and of the system value box.
class OSTREL_API MimicDataConn : public MimicConn {
public:
    enum { Type = 22 };
    MimicDataConn(int x, int y, HINSTANCE module, APPBase* owner);
    MimicDataConn(HANDLE file, HINSTANCE module);
    explicit MimicDataConn(MimicDataConn* loaded);
    MimicDataConn(const MimicDataConn&) = default;
    MimicDataConn& operator=(const MimicDataConn&) = default;
    void NSaveToFile(HANDLE file, int mode) override;
};

RECORD_SIZE(MimicIOConn, 76);
RECORD_SIZE(MimicDataConn, 76);

// Network connector: only ever read from a profile.
class OSTREL_API MimicNConn : public MimicConn {
public:
    enum { Type = 28 };
    MimicNConn(int x, int y, HINSTANCE module, APPBase* owner);
    MimicNConn(HANDLE file, HINSTANCE module);
    explicit MimicNConn(MimicNConn* loaded);
    MimicNConn(const MimicNConn&) = default;
    MimicNConn& operator=(const MimicNConn&) = default;
    void NSaveToFile(HANDLE file, int mode) override;
};

// Cross connector: only ever read from a profile.
class OSTREL_API MimicXConn : public MimicConn {
public:
    enum { Type = 29 };
    MimicXConn(int x, int y, HINSTANCE module, APPBase* owner);
    MimicXConn(HANDLE file, HINSTANCE module);
    explicit MimicXConn(MimicXConn* loaded);
    MimicXConn(const MimicXConn&) = default;
    MimicXConn& operator=(const MimicXConn&) = default;
    void NSaveToFile(HANDLE file, int mode) override;
};

RECORD_SIZE(MimicNConn, 76);
RECORD_SIZE(MimicXConn, 76);

// One segment of a connector's chain.
class OSTREL_API MimicSeg : public Persist {
public:
    int32_t Reserved56 = 0;
    MimicSeg* Next = nullptr;        // next segment (run-time value)
    MimicConn* OwnerConn = nullptr;  // connector whose icon the segment starts at
    COLORREF Color = 0xC00000;
    uint8_t PenWidth = 0;
    RecordPad<3> pad73;
    AppLine* Line = nullptr;         // the segment's geometry (run-time value)

    enum { RecordSize = 80, Type = 23 };

    MimicSeg(MimicConn* owner, MimicSeg* next, int sx, int sy, int ex, int ey);
    explicit MimicSeg(HANDLE file);
    MimicSeg(const MimicSeg&) = default;
    MimicSeg& operator=(const MimicSeg&) = default;

    using Persist::BuildId;
    using Persist::BuildLink;
    using Persist::NSetOwner;
    void NSaveToFile(HANDLE file, int mode) override;
    void NSetOwner(unsigned id, unsigned type) override;
    void BuildId() override;
    void BuildLink(unsigned id, unsigned type) override;

    // Slot order after the record slots: keep it.
    ~MimicSeg() override;   // releases its line; the next segment is left alone
    virtual void SetColor(COLORREF color);
    // Draws this segment (start point moved by the offsets) and the rest of the chain.
    virtual void Draw(HWND window, int dx, int dy);
    // Draws the line as stored, then the rest of the chain with the offsets.
    virtual void Track(HWND window, int dx, int dy, uint16_t a, uint16_t b);

    void LSParm(int x, int y);
    void LEParm(int x, int y);

private:
    bool Shown() const;
    void DrawLine(HWND window) const;
};

RECORD_SIZE(MimicSeg, 80);
RECORD_FIELD(MimicSeg, Reserved56, 56);
RECORD_FIELD(MimicSeg, Next, 60);
RECORD_FIELD(MimicSeg, OwnerConn, 64);
RECORD_FIELD(MimicSeg, Color, 68);
RECORD_FIELD(MimicSeg, PenWidth, 72);
RECORD_FIELD(MimicSeg, Line, 76);
