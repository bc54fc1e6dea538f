// Canvas objects, tools and communication objects that log what the editing
// commands ask of them ("A.Color(ff,1,2) C.Color(ff,1,2) ..."), and a fixture
// that lays out a mixed selection on a real window and puts the library's
// editing state back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "appbase.h"
#include "apptool.h"
#include "dialogdriver.h"
#include "iobase.h"
#include "wcomct.h"

std::string& EditLog();
void Log(const std::string& entry);
// The objects' names, in the order of `array`.
std::string CanvasOrder();

// Every logging fake answers the calls of one interface.
template <class Base>
class Logged : public Base {
public:
    template <class... A>
    explicit Logged(const char* name, A... args) : Base(args...), name_(name)
    {
        this->AddLabel(name);
    }
    ~Logged() override { Log(name_ + ".delete"); }
    int DeSelect(HWND w, int a, int b) override
    {
        Log(name_ + ".DeSelect");
        return Base::DeSelect(w, a, b);
    }
    void ShowLock(HWND, int, int, int layer) override { Log(name_ + ".ShowLock(" + std::to_string(layer) + ")"); }
    void DeleteReference(APPBase* going) override { Log(name_ + ".DropRef(" + NameOf(going) + ")"); }
    void ShowConnections(bool show, HWND, unsigned short a, unsigned short b) override
    {
        Log(name_ + ".Connections(" + std::to_string(show) + "," + std::to_string(a) + "," + std::to_string(b) +
            ")");
    }
    void NSaveToFile(HANDLE, int) override
    {
        if (snapshotMarker) Log("snapshot");
    }
    void Export() override { Log(name_ + ".Export"); }
    // As the display objects answer it: their own layer.
    int GetAPClass() override { return this->Layer; }
    void Draw(HWND, int, int, int, int) override {}
    void MoveToPos(HWND, int x, int y, int a, int b, int, int) override
    {
        Log(name_ + ".MoveToPos(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(a) + "," +
            std::to_string(b) + ")");
        this->X = x;
        this->Y = y;
    }
    void ResizeTo(HWND, int x, int y, int, int) override
    {
        Log(name_ + ".ResizeTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
        this->Width = x - this->X;
        this->Height = y - this->Y;
    }

    static std::string NameOf(APPBase* o) { return o ? o->Label : "null"; }
    const std::string& name() const { return name_; }
    bool snapshotMarker = false;   // logs "snapshot" when the undo snapshot writes it

protected:
    std::string name_;
};

class LogObject : public Logged<APPOBJ> {
public:
    LogObject(const char* name, int x = 0, int y = 0, int w = 40, int h = 30)
        : Logged<APPOBJ>(name, nullptr, x, y, w, h, name) {}
    void SetColor(HWND, unsigned long c, int a, int b) override;
    void DefineIOMessage(Dlg*, APPOBJ* o, HINSTANCE, HWND) override;
    void DefineIOSetup(Dlg*, APPOBJ* o, HINSTANCE, HWND) override;
    void Toggle(HWND, int a, int b) override;
    void SetFontType(LOGFONTA font) override;
    void SetTextJustify(unsigned int flags, unsigned char mode) override;
    void TriggerIOMessage(HWND, unsigned char a, unsigned char b) override;
    void HandleIOResponse(HWND) override;
    void ExecControlPad(HINSTANCE, HWND) override;
    void AttachIOResource(HWND, short, short) override;
};

class LogTool : public Logged<APPTool> {
public:
    LogTool(const char* name, int x = 0, int y = 0) : Logged<APPTool>(name, nullptr, x, y, 40, 30, name) {}
    void DefineProperties(Dlg*, APPTool*, HINSTANCE, HWND) override;
};

class LogComm : public Logged<WComCT> {
public:
    explicit LogComm(const char* name) : Logged<WComCT>(name, nullptr, 0, 0, 40, 30, name) {}
    void Setup(HWND) override;
};

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Empties the lists (deleting what is on them) and the log.
    void Clear();

    LogObject* AddObject(const char* name, bool selected, int x = 0, int y = 0, int w = 40, int h = 30);
    LogTool* AddTool(const char* name, bool selected);
    LogComm* AddComm(const char* name, bool selected);

    // The next "Set Layer" dialog's answer: a layer typed and OK, or Cancel;
    // and the layer the last one showed at its start.
    void AnswerLayerDialog(int layer);
    void CancelLayerDialog();
    int LayerDialogStart() const;

    HWND window = nullptr;

private:
    std::unique_ptr<testsupport::DialogDriver> dialogs_;
    std::list<std::string> layerShown_;
};
