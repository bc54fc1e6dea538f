// The password buttons. A "System Password" button (WSYSBTN2) holds the
// screen's password: the designer defines it, the operator types it in run
// mode. Once a right password was typed (PasswordAccepted), every "Password
// Protected Layer" button (WSYSBTN3) shows its layer; before that it answers
// "Not Authorized". Loading a profile withdraws the acceptance.
//
// The password is kept hashed (password.h): never stored, shown or logged
// in clear.
#pragma once

#include "dlg/dialog.h"
#include "sysled.h"

// 1 after a right password was typed; shared by every password button.
OSTREL_API extern uint8_t PasswordAccepted;

class OSTREL_API WSYSBTN2 : public WSYSLED1 {
public:
    uint8_t Pressed = 0;
    RecordPad<3> pad249;
    uint8_t Reserved252[16] = {};
    uint32_t Reserved268 = 0;
    int32_t LitLayer = -1;          // lit in run mode while this layer is shown
    uint32_t Reserved276 = 0;
    char Password[10] = {};         // hashed, or (written before) in clear; all zero: empty
    RecordPad<2> pad290;

    enum { RecordSize = 292, Type = TypeId::WSYSBTN2 };

    WSYSBTN2(HWND window, int x, int y, int width, int height, const char* name);
    WSYSBTN2(void* file, HWND window);
    explicit WSYSBTN2(WSYSBTN2* source);
    WSYSBTN2(const WSYSBTN2& other) = default;
    WSYSBTN2& operator=(const WSYSBTN2& other) = default;

    using WSYSLED1::BuildId;
    using WSYSLED1::BuildLink;
    using WSYSLED1::Export;
    // A password still in clear is hashed before the record is written.
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    ~WSYSBTN2() override;
    // The operator types the password ("System Password", check mode).
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void GetMember() override;
    // The designer defines the password ("System Password", define mode).
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
};

RECORD_SIZE(WSYSBTN2, 292);
RECORD_FIELD(WSYSBTN2, Pressed, 248);
RECORD_FIELD(WSYSBTN2, Reserved252, 252);
RECORD_FIELD(WSYSBTN2, Reserved268, 268);
RECORD_FIELD(WSYSBTN2, LitLayer, 272);
RECORD_FIELD(WSYSBTN2, Reserved276, 276);
RECORD_FIELD(WSYSBTN2, Password, 280);
RECORD_FIELD(WSYSBTN2, pad290, 290);

class OSTREL_API WSYSBTN3 : public WSYSLED1 {
public:
    uint8_t Pressed = 0;
    RecordPad<3> pad249;
    uint8_t Reserved252[16] = {};
    uint32_t Reserved268 = 0;
    uint8_t Reserved272[8] = {};
    int32_t ProtectedLayer = -1;    // the layer a press shows, once the password was typed
    uint32_t Reserved284 = 0;
    int32_t Reserved288 = -1;

    enum { RecordSize = 292, Type = TypeId::WSYSBTN3 };

    WSYSBTN3(HWND window, int x, int y, int width, int height, const char* name);
    WSYSBTN3(void* file, HWND window);
    explicit WSYSBTN3(WSYSBTN3* source);
    WSYSBTN3(const WSYSBTN3& other) = default;
    WSYSBTN3& operator=(const WSYSBTN3& other) = default;

    using WSYSLED1::BuildId;
    using WSYSLED1::BuildLink;
    using WSYSLED1::Export;
    void NSaveToFile(HANDLE file, int mode) override;
    void BuildId() override;
    void BuildLink() override;
    void Export() override;

    ~WSYSBTN3() override;
    void RunCmd(HWND window, int layerA, int layerB, int dx, int dy, unsigned int message) override;
    void Draw(HWND window, int dx, int dy, int layerA, int layerB) override;
    void GetMember() override;
    // "Set Protected Layer".
    void DefineIOMessage(Dlg* dialog, APPOBJ* object, HINSTANCE module, HWND window) override;
};

RECORD_SIZE(WSYSBTN3, 292);
RECORD_FIELD(WSYSBTN3, Pressed, 248);
RECORD_FIELD(WSYSBTN3, Reserved252, 252);
RECORD_FIELD(WSYSBTN3, Reserved268, 268);
RECORD_FIELD(WSYSBTN3, Reserved272, 272);
RECORD_FIELD(WSYSBTN3, ProtectedLayer, 280);
RECORD_FIELD(WSYSBTN3, Reserved284, 284);
RECORD_FIELD(WSYSBTN3, Reserved288, 288);

// "System Password". Check mode: a right password sets the accepted flag and
// closes; a wrong one answers "Invalid Password" and the dialog stays open.
// Define mode: the typed password, hashed, becomes the dialog's field and the
// acceptance is withdrawn. Only the first 7 characters typed count.
class CSysbtn2 : public dlg::Dialog {
public:
    enum { Template = 181, PasswordEdit = 1000 };
    enum Mode { Define = 0, Check = 1 };

    CSysbtn2(HWND window, int layer, const char (&password)[10], Mode mode, uint8_t* accepted);
    // The field after OK in define mode (the password as it was given otherwise).
    const char (&Field() const)[10] { return field_; }
    ~CSysbtn2() override;

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    bool Accept();

    HWND window_;
    int layer_;
    char field_[10];
    Mode mode_;
    uint8_t* accepted_;
};

// "Set Protected Layer": the layer of a protected-layer button.
class CSysbtn3 : public dlg::Dialog {
public:
    enum { Template = 182, LayerEdit = 1000 };

    CSysbtn3(HWND window, int layer) : Dialog(Template), window_(window), layer_(layer) {}
    int Layer() const { return layer_; }

protected:
    bool OnInit() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    HWND window_;
    int layer_;
};
