// The controller device: construction, model, persistence and its link to
// the message group.
#include "zenmardv.h"

#include "cdvdmap.h"
#include "commp.h"
#include "commpa.h"
#include "errors.h"
#include "globals.h"
#include "rqthread.h"
#include "cdviodevice.h"
#include "cdvtact.h"
#include "cdvterm.h"
#include "fileio.h"
#include "firmware.h"
#include "mimic.h"
#include "win/scoped.h"
#include "zenmar_plugin.h"

namespace {

// What the message group asks of the device, answered by the device.
class DeviceLink : public ZenmarDeviceLink {
public:
    explicit DeviceLink(ZenmarDv* device) : dv_(device) {}
    Commdev* Channel() override { return dv_->Settings; }
    void DrawLamps(const ZenmarLive& values) override
    {
        HWND window = Window();
        if (!window || !dv_->PanelShown()) return;
        win::WindowDC dc(window);
        ::DrawLamps(dc, dv_->Lamps, values, 0);
    }
    void DrawValues(const ZenmarLive& values) override
    {
        HWND window = Window();
        if (!window || !dv_->PanelShown()) return;
        // The panel still shows the texts drawn last: the same values draw nothing.
        if (valuesShown_ && SamePanelValues(shown_, values)) return;
        win::WindowDC dc(window);
        if (!dc.get()) return;
        // Drawn over the last values: what a shorter text leaves is copied back from the panel bitmap.
        DrawPanelValues(dc, dv_->ValueFont, dv_->Panel, values, *ThisModel.Panel, dv_->PanelBitmap);
        shown_ = values;
        valuesShown_ = true;
    }
    // A whole panel drawn from the live values: the next values are drawn
    // whatever they are.
    void PanelDrawn() override { valuesShown_ = false; }
    uint8_t* MapBuffer(size_t& size) override
    {
        size = dv_->DataMap ? dv_->DataMap->BufferSize() : 0;
        return size ? dv_->DataMap->Buffer : nullptr;
    }
    void MapItemWritten(int index) override
    {
        if (!dv_->DataMap || index < 0 || index >= dv_->DataMap->ItemCount) return;
        CDvTermAct* termAct = dv_->DataMap->Items[index].TermAct;
        HWND window = Window();
        if (window && termAct && termAct->CDvIOD) termAct->CDvIOD->Draw(window, 0, 0, -1, -1);
    }

private:
    // The device's host window; a device read from a profile is built without
    // one, and then the host's canvas is where it lies. Never the whole screen.
    HWND Window() const { return dv_->HWnd ? dv_->HWnd : hWndMain; }

    ZenmarDv* dv_;
    ZenmarLive shown_;          // the values whose texts the panel shows
    bool valuesShown_ = false;  // whether shown_ is what the panel shows
};

// The settings every port set-up of the plug-in starts from.
Commdev SettingsTemplate;

void FillTemplate()
{
    PSetup.UseCaller = 1;
    SettingsTemplate.WriteTimeoutConst = 100;
    SettingsTemplate.WriteTimeoutMult = 100;
    SettingsTemplate.StartThread = 1;
    SettingsTemplate.ByteSize = 8;
    CopyText(SettingsTemplate.PortPath, "COM1");
    IProcSleepTime = 50;
}

// The serial driver's channel that every controller device of the plug-in
// uses (the index the port set-up keeps), or null.
QVXComm* SharedChannel()
{
    QVXComm* channel = PSetup.ChannelIndex < ChannelTableSize ? cd[PSetup.ChannelIndex] : nullptr;
    return channel && channel->Channel ? channel : nullptr;
}

}  // namespace

ZenmarDv::ZenmarDv(HWND window) : CDvDevice(window, 0, 0, 78, 78, "")
{
    SetType(int(Type));
    SetSize(RecordSize);
    PanelVariant = Zenmar3 ? 0xFF : 0;
    Byte407 = Zenmar3 ? 0xFF : 0;
    SizeToPanel();
    Station = 1;
    SetPanelRect(0, 0, ThisModel.Panel->Width, ThisModel.Panel->Height);
    Rebuilt();
    BuildStruct(window);
    SetUpGroup();
}

ZenmarDv::ZenmarDv(HANDLE file, HWND window)
{
    SetType(int(Type));
    SetSize(RecordSize);
    NReLoad(file, RecordSize, int(Type), "ZenmarDv");
    // Handles and pointers of a record mean nothing.
    PanelBitmap = nullptr;
    ValueFont = nullptr;
    Settings = nullptr;
    ChannelObject = nullptr;
    Group = nullptr;
    HWnd = window;
    if (!Zenmar3) PanelVariant = Byte407 = 0;   // Zenmar3 keeps its bytes 406 and 407 as stored
    // The stored panel rectangle and object size stay as they were saved.
    ComputeOutline();
    ComputeHitRect();
    SetPanelRect(Panel.Left, Panel.Top, Panel.Right, Panel.Bottom);
    Rebuilt();
    BuildStruct(window);
    SetUpGroup();
    StartFromProfile(window);
}

void ZenmarDv::StartFromProfile(HWND window)
{
    FillTemplate();
    QVXCPort setup("IDD_COMMP", &SettingsTemplate, &PSetup, window);
    if (!setup.AutoStart) return;
    PSetup.ChannelIndex = 0;
    QVXComm* channel = cd[0];
    if (!channel || !channel->Channel) return;
    ChannelObject = channel;
    Settings = channel->Channel;
    if (Settings->IsOpen()) {
        // Another device of the profile opened it: share it as it is. Copying
        // the settings over an open channel would drop its port and thread.
        Settings->SetReceiveBuffer(d->Data, DataStruct::DataSize);
        return;
    }
    *Settings = SettingsTemplate;
    SetupDebug(Settings);
    if (BuildCommString(CommBuffArgument(), window, Settings)) {
        Settings->SetReceiveBuffer(d->Data, DataStruct::DataSize);
        StartEventTimer();
    } else {
        Settings = nullptr;
        ChannelObject = nullptr;
        ShowMessageBox(window, "Error in opening Comm Port", "Error", MB_OK);
    }
}

void ZenmarDv::DefineIOSetup(Dlg*, APPOBJ*, HINSTANCE, HWND window)
{
    if (GlobalUseCommDrv) return;   // set up through another device: attached afterwards
    Settings = nullptr;
    ChannelObject = nullptr;
    FillTemplate();
    if (Zenmar3) IProcSleepTime = 0;   // its port dialog leaves the idle sleep off

    // With a channel open, the dialog edits that channel's settings (the
    // port set-up closes it first); otherwise it edits the template.
    QVXComm* shared = SharedChannel();
    Commdev* edited = CommConnected && shared ? shared->Channel : &SettingsTemplate;
    QVXCPort setup("IDD_COMMP", edited, &PSetup, window);
    setup.DisplayDialog(window);
    if (setup.Confirmed != 1) {
        // Cancelled: no channel. The port set-up closed an open channel it
        // was given; say so rather than report a connection that is gone.
        if (edited != &SettingsTemplate && !edited->IsOpen()) CommConnected = false;
        return;
    }

    QVXComm* channel = SharedChannel();
    if (!channel) return;
    Commdev* settings = channel->Channel;
    if (settings != edited) {
        // Copying settings over an open channel would lose its port and
        // thread: close it first.
        if (settings->IsOpen() || settings->hThread || settings->hPort != INVALID_HANDLE_VALUE)
            CloseConnection(settings);
        *settings = *edited;
    }
    ChannelObject = channel;
    Settings = settings;
    SetupDebug(Settings);
    int opened = BuildCommString(CommBuffArgument(), window, Settings);
    GlobalUseCommDrv = true;
    if (opened) {
        Settings->SetReceiveBuffer(d->Data, DataStruct::DataSize);
        CommConnected = true;
    } else {
        // No box here: the next Setup Communications shows the dialog again.
        Settings = nullptr;
        ChannelObject = nullptr;
        CommConnected = false;
        GlobalUseCommDrv = false;
    }
}

void ZenmarDv::AttachIOResource(HWND, short, short)
{
    QVXComm* channel = SharedChannel();
    if (!channel) return;
    ChannelObject = channel;
    Settings = channel->Channel;
    Settings->SetReceiveBuffer(d->Data, DataStruct::DataSize);
}

ZenmarDv::~ZenmarDv()
{
    if (ValueFont) DeleteObject(ValueFont);
    if (PanelBitmap) DeleteObject(PanelBitmap);
}

void ZenmarDv::Rebuilt()
{
    Byte404 = Zenmar3 ? 1 : 0;
    ValueFont = CreateValueFont(*ThisModel.Panel);
    PanelBitmap = hZenmarInst ? LoadBitmapA(hZenmarInst, ThisModel.Panel->Bitmap) : nullptr;
    LayoutLamps(Lamps, Panel, 0, *ThisModel.Panel);
}

void ZenmarDv::SizeToPanel()
{
    // The selection frame and hit box follow the panel, not the box the
    // object was first made (or last saved) with.
    Width = ThisModel.Panel->Width;
    Height = ThisModel.Panel->Height;
    ComputeOutline();
    ComputeHitRect();
}

void ZenmarDv::SetPanelRect(int left, int top, int right, int bottom)
{
    Panel = PanelRect{left, top, right, bottom, 0};
}

void ZenmarDv::SetUpGroup()
{
    if (!Group) return;
    Group->Live.DecimalPlaces = 1;
    Group->Live.Station = Station;
    Group->Live.PV = 0;
    Group->Live.SV = 0;
    Group->Request = d;
    Group->Model = ThisModel.Device;
    Group->Link.reset(new DeviceLink(this));
    Group->Device = Group->Link.get();
}

void ZenmarDv::NSaveToFile(HANDLE file, int mode)
{
    CDvDevice::NSaveToFile(file, mode);
    WriteImage(file);
}

void ZenmarDv::BuildStruct(HWND window)
{
    const ModelDesc& model = *ThisModel.Device;
    HWnd = window;
    TextChain = nullptr;
    MC = new MimicIOConn(0, 0, hZenmarInst, this);
    Fw = new CDvFirmware(model.Firmware, this, 0);
    Group = new CDvZenmarFwGrp;
    Fw->CDvFwG = Group;
    Group->SetOwn(Fw);

    for (int i = 0; i < model.AssemblyCount; ++i) {
        const AssemblyDesc& a = model.Assemblies[i];
        TAList = new CDvTermAsm(short(model.AssemblyX), short(model.AssemblyY), short(model.AssemblyWidth),
                                short(model.AssemblyHeight), a.Name, 0, TAList, this);
        for (int k = 0; k < a.TerminalCount; ++k) {
            const TerminalDesc& t = a.Terminals[k];
            TAList->CDvTrm = new CDvTermination(t.X, t.Y, t.Width, t.Height, t.Name, t.Caption, t.IoType,
                                                TAList->CDvTrm, TAList);
        }
    }
    for (int i = 0; i < model.ActionCount; ++i) {
        const ActionDesc& a = model.Actions[i];
        CDvAct* act = new CDvAct(a.Name, Fw->ActList, Fw, a.MessageId, a.MessageId, char(a.State));
        Fw->ActList = act;
        for (int k = 0; k < a.TermActCount; ++k) {
            const TermActDesc& t = a.TermActs[k];
            act->CDvTAct = new CDvTermAct(t.Name, act->CDvTAct, act, t.Assembly, t.Terminal);
        }
    }
    DataMap = new CDvDMap(Fw, MapItemSlots);
    for (int i = 0; i < model.MapItemCount; ++i) {
        const MapItemDesc& m = model.MapItems[i];
        DataMap->InitIId(uint16_t(i), 0, m.Length, m.SourceOffset, 0, m.DataType, m.TermAct, nullptr);
    }
    DataMap->BuildCDvData();
    if (TAList) TAList->State = 1;
}
