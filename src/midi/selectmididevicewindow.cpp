/*
 * Lets the user choose the MIDI input device and assign a note and channel to each action. Opening
 * fills the fields from the preferences; a Learn button arms one row, and a timer polls the MIDI
 * stream until a triggering message fills that row. The fields reach the preferences when OK is
 * pressed, whereas a device choice is saved at once. noteCommandGetting ties the steps together: 0
 * means no row is armed, otherwise it holds the armed row's code, counted from 1.
 */
#include "midi/selectmididevicewindow.h"

#include "app/app.h"
#include "midi/midikey.h"
#include "platform/midi/midiinput.h"
#include "platform/ui/windowstack.h"
#include "prefs/utilitywindowframe.h"
#include "triggers/midiinputstream.h"
#include "triggers/midiswitch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int learnPeriod = 100;

// Each action row in code order, from its controls to the App settings it edits.
struct Action {
    const char* button;
    const char* caption;
    const char* channelField;
    const char* noteField;
    qint64 Preferences::*note;
    qint64 Preferences::*channel;
};
// An entry's position is its code less one, and rows_ uses the same index. The member pointers let
// FillFields and StoreFields share this table. It has to hold actionCount entries: with fewer, the
// remaining rows would get null names and null member pointers.
constexpr Action actionTable[SelectMIDIDeviceWindow::actionCount] = {
    {"LearnAbortButton", "Abort:", "LabelAbortCh", "LabelAbort", &Preferences::midiNoteAbort, &Preferences::midiNoteAbortCh},
    {"LearnPauseButton", "Pause", "LabelPauseCh", "LabelPause", &Preferences::midiNotePause, &Preferences::midiNotePauseCh},
    {"LearnFadeButton", "Fade", "LabelFadeCh", "LabelFade", &Preferences::midiNoteFade, &Preferences::midiNoteFadeCh},
    {"LearnMaxVolumesButton", "Max Volumes", "LabelMaxVolumesCh", "LabelMaxVolumes", &Preferences::midiNoteMaxVolumes,
     &Preferences::midiNoteMaxVolumesCh},
    {"LearnMuteButton", "Mute", "LabelMuteCh", "LabelMute", &Preferences::midiNoteMute, &Preferences::midiNoteMuteCh},
    {"LearnTalkButton", "Talk", "LabelTalkCh", "LabelTalk", &Preferences::midiNoteTalk, &Preferences::midiNoteTalkCh},
    {"LearnResetDisabledButton", "Reset Disabled", "LabelResetDisabledCh", "LabelResetDisabled",
     &Preferences::midiNoteResetDisabled, &Preferences::midiNoteResetDisabledCh},
    {"LearnResetPlayedButton", "Reset Played", "LabelResetPlayedCh", "LabelResetPlayed",
     &Preferences::midiNoteResetPlayed, &Preferences::midiNoteResetPlayedCh},
    {"LearnClearPlayTimesButton", "Clear Play Times", "LabelClearPlayTimesCh", "LabelClearPlayTimes",
     &Preferences::midiNoteClearPlayTimes, &Preferences::midiNoteClearPlayTimesCh},
    {"LearnNextRackButton", "Next Rack", "LabelNextRackCh", "LabelNextRack", &Preferences::midiNoteNextRack,
     &Preferences::midiNoteNextRackCh},
    {"LearnPreviousRackButton", "Previous Rack", "LabelPreviousRackCh", "LabelPreviousRack",
     &Preferences::midiNotePreviousRack, &Preferences::midiNotePreviousRackCh},
    {"LearnCartVolumeButton", "Cart Volume", "LabelCartVolumeCh", "LabelCartVolume", &Preferences::midiNoteCartVolume,
     &Preferences::midiNoteCartVolumeCh},
    {"LearnRackVolumeButton", "Rack Volume", "LabelRackVolumeCh", "LabelRackVolume", &Preferences::midiNoteRackVolume,
     &Preferences::midiNoteRackVolumeCh},
    {"LearnPlayNextButton", "Play Next", "LabelPlayNextCh", "LabelPlayNext", &Preferences::midiNotePlayNext,
     &Preferences::midiNotePlayNextCh},
};

// Rows stand 32 apart, but Next Rack, the tenth, only 30 below the ninth.
int rowTop(int code)
{
    constexpr int firstTop = 91, step = 32, gapAfterNinth = 2;
    // Row 9 stands at 91 + 32 * 8 = 347 and row 10 at 91 + 32 * 9 - 2 = 377.
    return firstTop + step * (code - 1) - (code >= 10 ? gapAfterNinth : 0);
}

// Used both to arm and to disarm, so it sets weight and colour each time. The colour is set for
// the disabled state as well, so an armed row is red even with its fields disabled.
void SetLook(QLineEdit* field, bool armed)
{
    QFont font = field->font();
    font.setBold(armed);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, QColor(armed ? Qt::red : Qt::black));
    field->setPalette(palette);
}

} // namespace

SelectMIDIDeviceWindow::SelectMIDIDeviceWindow(QWidget* parent)
    : QDialog(parent), content_(new QWidget(this)),
      MidiDeviceLabel(UtilityWindowFrame::place(new QLabel(QStringLiteral("MIDI Device:"), content_), "MidiDeviceLabel",
                                                {20, 14, 86, 20})),
      MidiDevicePopup(UtilityWindowFrame::place(new QComboBox(content_), "MidiDevicePopup", {118, 13, 284, 20})),
      CheckMIDI(UtilityWindowFrame::place(new QCheckBox(QStringLiteral("MIDI Enabled"), content_), "CheckMIDI",
                                          {27, 59, 200, 20})),
      PushButtonClear(NewButton("PushButtonClear", QStringLiteral("Clear Selected Trigger"), {27, 549, 202, 20})),
      OKButton(NewButton("OKButton", QStringLiteral("OK"), {250, 549, 80, 20})), MidiLearnTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("MIDI Management"));
    UtilityWindowFrame::install(this, content_, {422, 589}, false);
    // Changing a window flag hides a visible window, so this has to come before show.
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    MidiDeviceLabel->setTextFormat(Qt::PlainText);
    MakeRows();
    OKButton->setDefault(true);
    MidiLearnTimer->setObjectName(QStringLiteral("MidiLearnTimer"));
    MidiLearnTimer->setInterval(learnPeriod);
    ConnectCommands();
    Event_Open();
    MidiLearnTimer->start();
    show();
}

SelectMIDIDeviceWindow* SelectMIDIDeviceWindow::ShowShared()
{
    // Cleared when the window is deleted, after which the next call creates a fresh one.
    static QPointer<SelectMIDIDeviceWindow> shared;
    if (!shared)
        shared = new SelectMIDIDeviceWindow;
    app().windowStack().showAndRaise(shared);
    return shared;
}

QPushButton* SelectMIDIDeviceWindow::NewButton(const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = UtilityWindowFrame::place(new QPushButton(caption, content_), name, geometry);
    // Return is OK's alone, whichever button has the focus.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* SelectMIDIDeviceWindow::NewField(const char* name, const QRect& geometry)
{
    return UtilityWindowFrame::place(new QLineEdit(QStringLiteral("-"), content_), name, geometry);
}

void SelectMIDIDeviceWindow::MakeRows()
{
    for (int code = 1; code <= actionCount; ++code) {
        const Action& action = actionTable[code - 1];
        const int top = rowTop(code);
        rows_[size_t(code - 1)] = {NewButton(action.button, QString::fromLatin1(action.caption), {27, top, 132, 20}),
                                   NewField(action.channelField, {172, top, 42, 22}),
                                   NewField(action.noteField, {226, top, 51, 22})};
    }
}

void SelectMIDIDeviceWindow::ConnectCommands()
{
    // Only the operator's own choices act: the fill at opening changes no MIDI state.
    connect(MidiDevicePopup, &QComboBox::activated, this, &SelectMIDIDeviceWindow::MidiDevicePopup_Change);
    connect(CheckMIDI, &QCheckBox::clicked, this, &SelectMIDIDeviceWindow::CheckMIDI_Action);
    for (int code = 1; code <= actionCount; ++code)
        connect(row(code).learn, &QPushButton::clicked, this, [this, code] { LearnButton_Action(code); });
    connect(PushButtonClear, &QPushButton::clicked, this, &SelectMIDIDeviceWindow::PushButtonClear_Action);
    connect(OKButton, &QPushButton::clicked, this, &SelectMIDIDeviceWindow::OKButton_Action);
    connect(MidiLearnTimer, &QTimer::timeout, this, &SelectMIDIDeviceWindow::MidiLearnTimer_Action);
}

// Called from the constructor once the rows exist, as FillFields writes into them. It also tells
// the application that this window is open, which closeEvent takes back.
void SelectMIDIDeviceWindow::Event_Open()
{
    CreateDeviceList();
    {
        const QSignalBlocker blocker(CheckMIDI);
        CheckMIDI->setChecked(app().preferences().prefsMIDI);
    }
    noteCommandGetting = 0;
    app().setMidiDeviceWindowOpen(true);
    FillFields();
    SetFieldsEnabled(CheckMIDI->isChecked());
}

void SelectMIDIDeviceWindow::CreateDeviceList()
{
    const QSignalBlocker blocker(MidiDevicePopup);
    MidiInput& input = app().midiInput();
    const QString& saved = app().preferences().prefsMidiDeviceName;
    int selected = -1;
    const int count = input.countDevices();
    for (int device = 0; device < count; ++device) {
        const std::optional<MidiInput::Device> info = input.deviceInfo(device);
        if (!info || !info->input)
            continue;
        MidiDevicePopup->addItem(info->name);
        // The popup index differs from the device index because outputs are skipped: for an output
        // followed by two inputs, the second input is popup entry 1. If two inputs share the saved
        // name, the later one is selected.
        if (info->name == saved)
            selected = MidiDevicePopup->count() - 1;
    }
    // A saved device that is not connected is named, not replaced by another.
    if (selected < 0 && !saved.isEmpty())
        MidiDevicePopup->setPlaceholderText(saved + QStringLiteral(" (not connected)"));
    // Needed even for -1, since a combo box selects its first entry by itself when it is filled
    // without a placeholder.
    MidiDevicePopup->setCurrentIndex(selected);
}

// Takes effect without waiting for OK. Whether MIDI is started depends on the saved setting, not
// on the check box, which may hold an unconfirmed change.
void SelectMIDIDeviceWindow::MidiDevicePopup_Change()
{
    if (MidiDevicePopup->currentIndex() < 0)
        return;
    app().setPreference(&Preferences::prefsMidiDeviceName, MidiDevicePopup->currentText());
    if (app().preferences().prefsMIDI)
        app().StartMIDI();
}

// Ticking the box starts MIDI when there is no stream, because learning needs one to read before
// OK is pressed. Unticking just disables the fields; the setting is saved and MIDI stopped in
// OKButton_Action.
void SelectMIDIDeviceWindow::CheckMIDI_Action()
{
    SetFieldsEnabled(CheckMIDI->isChecked());
    if (CheckMIDI->isChecked() && !app().theMIDIStream())
        app().StartMIDI();
}

// One row can be armed at a time. Further presses are ignored until a message is captured or the
// row is cleared, so a message cannot land in a row other than the red one.
void SelectMIDIDeviceWindow::LearnButton_Action(int code)
{
    if (noteCommandGetting > 0)
        return;
    SetRowLook(code, true);
    noteCommandGetting = code;
}

// Acts on the armed row, so Learn has to be pressed first. The two emptied fields are stored on OK
// as -999, meaning no note and every channel. The check is needed because the timer updates the
// button's enabled state with a delay.
void SelectMIDIDeviceWindow::PushButtonClear_Action()
{
    if (noteCommandGetting <= 0)
        return;
    const Row& armed = row(noteCommandGetting);
    armed.note->clear();
    armed.channel->clear();
    SetRowLook(noteCommandGetting, false);
    noteCommandGetting = 0;
}

void SelectMIDIDeviceWindow::OKButton_Action()
{
    App& application = app();
    // Working on a copy keeps the settings this window does not show and lets the edited ones be
    // handed over in a single call.
    Preferences edited = application.preferences();
    // With no row chosen the saved device is absent: its name is kept.
    if (MidiDevicePopup->currentIndex() >= 0)
        edited.prefsMidiDeviceName = MidiDevicePopup->currentText();
    edited.prefsMIDI = CheckMIDI->isChecked();
    StoreFields(edited);
    application.setPreferences(edited);
    if (application.preferences().prefsMIDI)
        application.StartMIDI();
    else
        StopMIDI(application);
    close();
}

// Runs every 100 ms while the window is open. With no row armed it leaves the stream unread;
// otherwise Capture resets noteCommandGetting within the callback, which is what makes the
// remaining messages of the batch be skipped.
void SelectMIDIDeviceWindow::MidiLearnTimer_Action()
{
    PushButtonClear->setEnabled(noteCommandGetting > 0);
    MidiInputStream* stream = app().theMIDIStream();
    if (noteCommandGetting == 0 || !stream)
        return;
    // Everything waiting is read; only the first event that triggers is learned.
    stream->ReadMessages([this](const MidiMessage& message) {
        if (noteCommandGetting > 0 && message.triggers())
            Capture(message.data1, message.channel);
    });
}

// Requires an armed row. The fields take what a user would type, not the stored form: note 60 on
// channel 0 shows as 60 and 1, which StoreFields later turns into 1060 and 0.
void SelectMIDIDeviceWindow::Capture(qint64 data1, qint64 channel)
{
    const Row& armed = row(noteCommandGetting);
    armed.note->setText(QString::number(data1));
    armed.channel->setText(QString::number(channel + 1));
    SetRowLook(noteCommandGetting, false);
    // Cleared last, since the lines above still use it to find the row.
    noteCommandGetting = 0;
}

// Replaces the dash that NewField puts in; a note below 1000 or a negative channel leaves the
// field empty.
void SelectMIDIDeviceWindow::FillFields()
{
    const App& application = app();
    for (int code = 1; code <= actionCount; ++code) {
        const Action& action = actionTable[code - 1];
        row(code).note->setText(MidiKey::noteText(application.preferences().*action.note));
        row(code).channel->setText(MidiKey::channelText(application.preferences().*action.channel));
    }
}

// Reads the fields even when they are disabled, so triggers survive switching MIDI off. A negative
// channel such as -1 was shown as empty and therefore comes back as -999, which means the same.
void SelectMIDIDeviceWindow::StoreFields(Preferences& edited)
{
    for (int code = 1; code <= actionCount; ++code) {
        const Action& action = actionTable[code - 1];
        edited.*action.note = MidiKey::noteValue(row(code).note->text());
        edited.*action.channel = MidiKey::channelValue(row(code).channel->text());
    }
}

// Affects typing into the fields alone; the Learn buttons stay enabled.
void SelectMIDIDeviceWindow::SetFieldsEnabled(bool enabled)
{
    for (const Row& each : rows_) {
        each.note->setEnabled(enabled);
        each.channel->setEnabled(enabled);
    }
}

void SelectMIDIDeviceWindow::SetRowLook(int code, bool armed)
{
    SetLook(row(code).note, armed);
    SetLook(row(code).channel, armed);
}

void SelectMIDIDeviceWindow::keyPressEvent(QKeyEvent* event)
{
    // There is no Cancel: a stray Escape must not drop the edited triggers.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    // Other keys keep their dialog meaning, such as Return pressing OK.
    QDialog::keyPressEvent(event);
}

void SelectMIDIDeviceWindow::closeEvent(QCloseEvent* event)
{
    // Every way of closing hands the stream back to the MIDI dispatch.
    app().setMidiDeviceWindowOpen(false);
    // A closed window must not go on reading messages from the stream.
    MidiLearnTimer->stop();
    QDialog::closeEvent(event);
}
