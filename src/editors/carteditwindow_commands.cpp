/*
 * Carries out the dialog's buttons and the MIDI polling. Choosing a file or a color changes only
 * the dialog's copies; Save passes them to the cart through UpdateCart, while Clear empties the
 * cart directly once the user confirms. Save, Cancel and Clear end in close(). The cart can vanish
 * while the dialog is open, so it is tested before each use.
 */
#include "editors/carteditwindow.h"

#include "app/app.h"
#include "cart/cartclass.h"
#include "editors/cartsetinoutwindow.h"
#include "editors/detailswindow.h"
#include "editors/swatchcanvas.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messageboxes.h"
#include "player/outputdevicemenu.h"
#include "player/soundplayer.h"
#include "rack/editingconfirmation.h"
#include "triggers/midiinputstream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void CartEditWindow::OKButton_Action()
{
    // The lock may have been set since the dialog opened.
    if (app().RefusesChanges())
        return;
    app().setCartEditorWindowOpen(false);
    if (cart) {
        // The dialog is modeless, so the cart may have been started since it
        // opened: replacing the player of a playing cart would orphan its
        // sound and leave the cart playing for good.
        if (cart->playing)
            cart->ForceStopPlaying();
        UpdateCart();
        // Tested after UpdateCart, so it is the newly saved file that decides.
        if (cart->m && !cart->file.isEmpty())
            cart->TakeOwnPlayer();
        // The drawing information is renewed before the repaint, which would otherwise show the
        // old settings.
        cart->SetDrawingInformation();
        cart->repaint();
        app().UpdateCartInfoToRemote(int(cart->rackNum), int(cart->cartNum));
    }
    close();
}

void CartEditWindow::CancelButton_Action()
{
    app().setCartEditorWindowOpen(false);
    close();
}

void CartEditWindow::ClearButton_Action()
{
    if (app().RefusesChanges())
        return;
    EditingQuestion question;
    question.message = QStringLiteral("Do you want to clear the contents of this cart?");
    question.explanation = QStringLiteral("You will not be able to undo it. ");
    question.actionCaption = QStringLiteral("Clear");
    question.caution = true;
    if (app().editingConfirmation().Ask(question) != EditingConfirmation::Answer::Action)
        return;
    // Checked only now because the cart may have gone while the question was open.
    if (cart) {
        cart->ClearCart();
        cart->repaint();
    }
    close();
}

void CartEditWindow::SelectSoundFileButton_Action()
{
    const QString chosen = app().fileDialogs().OpenFile(QString());
    if (chosen.isEmpty())
        return;
    // Refused as a drop of it would be: saved, it would leave a cart that plays nothing.
    if (!CartClass::CanTakeFile(chosen)) {
        app().messages().Show(CartClass::NotPlayableMessage({chosen}));
        return;
    }
    fileSpec = chosen;
    // Replaces the title even if the user had typed one; it can be edited again before Save.
    TitleEditField->setText(QFileInfo(chosen).fileName());
    ShowFile(chosen);
}

void CartEditWindow::DetailsButton_Action()
{
    DetailsWindow::Shared()->init(fileSpec, cart ? cart->m.get() : nullptr);
}

// `color` refers to the dialog's own member, so a pick is kept there for Save. When the picker is
// cancelled it returns nothing and the color stays.
void CartEditWindow::PickColor(QColor& color, SwatchCanvas* swatch)
{
    if (const std::optional<QColor> picked = app().colorPicker().PickColor(QStringLiteral("Select color"), color))
        color = *picked;
    swatch->setColor(color);
}

void CartEditWindow::SetButtonColorPushButton_Action()
{
    PickColor(buttonColor, ButtonColorCanvas);
}

void CartEditWindow::SetTextColorPushButton_Action()
{
    PickColor(textColor, TextColorCanvas);
}

void CartEditWindow::MidiLearnTimer_Action()
{
    MidiInputStream* stream = app().theMIDIStream();
    if (!stream)
        return;
    // Each triggering message overwrites the fields, so the last one read wins. Messages count
    // channels from 0 and the field from 1: channel 9 shows as 10 and is saved as 9.
    stream->ReadMessages([this](const MidiMessage& message) {
        if (!message.triggers())
            return;
        CartEditMIDI->setText(QString::number(message.data1));
        CartEditMIDIChannel->setText(QString::number(message.channel + 1));
    });
}

void CartEditWindow::SetInOutPushButton_Action()
{
    if (!cart)
        return;
    auto* editor = new CartSetInOutWindow;
    editor->theParent = this;
    editor->init(cart);
}

// Rereads only the three fade settings from the cart, so unsaved edits in the other controls
// survive.
void CartEditWindow::UpdateFadeControls()
{
    if (!cart)
        return;
    CheckBoxFadeIn->setChecked(cart->fadeInCart);
    EditFadeout->setText(QString::number(cart->fadeoutTime));
    FadeRateEditField->setText(QString::number(cart->fadeRate));
}

// Without a cart the menu is filled with an empty device name as the current choice.
void CartEditWindow::SetSoundOutputDevice()
{
    OutputDeviceMenu::Fill(*PopupSoundOutputDevice, QStringLiteral("Default Sound Output Device"),
                           app().outputDevices(), cart ? cart->soundOutputDevice : QString());
}
