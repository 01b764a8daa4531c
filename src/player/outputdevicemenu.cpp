/*
 * Fills a device menu and hangs a child object on it that refills it when the device list changes.
 * Fill writes the rows at once, then finds or creates the menu's one Follower and points it at the
 * list. On a change the Follower reads the chosen name back from the current row and fills again
 * with it, so the choice survives even when its row number moves.
 */
#include "player/outputdevicemenu.h"

#include "player/outputdevices.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

namespace {

const QString FollowerName = QStringLiteral("outputDeviceMenuFollower");

void FillRows(QComboBox& menu, const QString& defaultRow, const OutputDevices* devices, const QString& name)
{
    const QSignalBlocker quiet(menu);
    menu.clear();
    menu.addItem(defaultRow, QString());
    const QStringList names = devices ? devices->outputComponentNames : QStringList();
    // Entry 0 is the default output, so at most size - 1 names are devices; the smaller bound
    // keeps names[k] in range.
    const qint64 count = devices ? std::min<qint64>(devices->numOutputComponents, names.size() - 1) : 0;
    // -1 means the name is still to be found. With the devices A, B, A a stored A selects row 1,
    // as later matches are passed over.
    int selected = name.isEmpty() ? 0 : -1;
    for (qint64 k = 1; k <= count; ++k) {
        menu.addItem(names[k], names[k]);
        if (selected < 0 && names[k] == name)
            selected = int(k);
    }
    if (selected < 0) {
        menu.addItem(QStringLiteral("%1 (not available)").arg(name), name);
        selected = menu.count() - 1;
    }
    menu.setCurrentIndex(selected);
}

// Refills its menu whenever the list it was filled from changes.
class Follower : public QObject {
public:
    explicit Follower(QComboBox& menu) : QObject(&menu), menu_(menu) { setObjectName(FollowerName); }

    void follow(const QString& defaultRow, OutputDevices* devices)
    {
        defaultRow_ = defaultRow;
        // The same list keeps its connection, and the new default row text is read at its next
        // change.
        if (devices == devices_)
            return;
        disconnect(changed_);
        devices_ = devices;
        if (devices)
            changed_ = connect(devices, &OutputDevices::outputComponentsChanged, this,
                               [this] { FillRows(menu_, defaultRow_, devices_, OutputDeviceMenu::Chosen(menu_)); });
    }

private:
    QComboBox& menu_;
    QString defaultRow_;
    // Turns null when the list is destroyed, so a later list at the same address is not taken for
    // the one already followed.
    QPointer<OutputDevices> devices_;
    QMetaObject::Connection changed_;
};

Follower& FollowerOf(QComboBox& menu)
{
    // Follower has no Q_OBJECT, so its type cannot be searched for: the object name finds it and
    // the cast confirms it.
    auto* follower = dynamic_cast<Follower*>(menu.findChild<QObject*>(FollowerName, Qt::FindDirectChildrenOnly));
    return follower ? *follower : *new Follower(menu);
}

} // namespace

void OutputDeviceMenu::Fill(QComboBox& menu, const QString& defaultRow, OutputDevices* devices, const QString& name)
{
    FillRows(menu, defaultRow, devices, name);
    FollowerOf(menu).follow(defaultRow, devices);
}

QString OutputDeviceMenu::Chosen(const QComboBox& menu)
{
    return menu.currentData().toString();
}
