/*
 * Connects the General tab's three checkboxes to the settings. On loading, each box is set from
 * its value; after that a click runs the matching action, which writes the new state and, for time
 * tracking and synchronisation, then tells the delegate.
 */
#include "Modules/PreferencesWindow/Views/Tabs/GeneralTabViewController.h"

#include "Modules/PreferencesWindow/Views/GeneralTabViewControllerDelegate.h"
#include "Modules/PreferencesWindow/Views/PreferencesIcons.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLayout>

// The settings are held in a QPointer, which turns null if they are destroyed first. The delegate
// may be null, but otherwise has to stay valid for as long as the checkboxes can be clicked.
GeneralTabViewController::GeneralTabViewController(Settings &settings, GeneralTabViewControllerDelegate *delegate,
                                                   QObject *parent)
    : BaseViewController(parent), m_settings(&settings), m_delegate(delegate),
      //% "General"
      m_title(qtTrId("GeneralTabViewController_title")), m_icon(PreferencesIcons::general())
{
    setTitle(m_title);
}

void GeneralTabViewController::viewDidLoad()
{
    GeneralTabView *root = rootView();
    root->layout()->activate();
    // Only a stored or registered true shows as on; anything else (absent, not a Boolean)
    // is off.
    const auto isOn = [this](const QString &key) { return m_settings && m_settings->boolValue(key).value_or(false); };
    // setChecked does not emit clicked, so showing the stored state neither writes it back nor
    // reaches the delegate.
    root->enableTimeTrackingButton()->setChecked(isOn(UserDefaultKeys::timeTrackingEnabled));
    root->enableMarkdownButton()->setChecked(isOn(UserDefaultKeys::markdownEnabled));
    root->enableAutomaticSynchronsationButton()->setChecked(isOn(UserDefaultKeys::autoSyncEnabled));
    connect(root->enableTimeTrackingButton(), &QCheckBox::clicked, this,
            [this, root] { toggledTimeTrackingAction(root->enableTimeTrackingButton()); });
    connect(root->enableMarkdownButton(), &QCheckBox::clicked, this,
            [this, root] { toggleMarkdownAction(root->enableMarkdownButton()); });
    connect(root->enableAutomaticSynchronsationButton(), &QCheckBox::clicked, this,
            [this, root] { toggledAutoSyncAction(root->enableAutomaticSynchronsationButton()); });
}

namespace {
// A mixed state counts as off.
bool isChecked(const QAbstractButton *sender)
{
    // QCheckBox::isChecked is also true for a partly checked box, hence the comparison of
    // checkState. Other buttons have no third state.
    const auto *checkbox = qobject_cast<const QCheckBox *>(sender);
    return checkbox ? checkbox->checkState() == Qt::Checked : sender->isChecked();
}
} // namespace

void GeneralTabViewController::toggledTimeTrackingAction(QAbstractButton *sender)
{
    const bool enabled = isChecked(sender);
    if (m_settings)
        m_settings->setBool(UserDefaultKeys::timeTrackingEnabled, enabled);
    // Told only after the write, so that a listener reading the setting finds the new value.
    if (m_delegate)
        m_delegate->generalTabDidToggleTimeTracking(enabled);
}

// Only stores the choice; the delegate has no part in the Markdown switch.
void GeneralTabViewController::toggleMarkdownAction(QAbstractButton *sender)
{
    if (m_settings)
        m_settings->setBool(UserDefaultKeys::markdownEnabled, isChecked(sender));
}

// Follows the same order as toggledTimeTrackingAction: with the box just ticked, true is stored
// and then passed on.
void GeneralTabViewController::toggledAutoSyncAction(QAbstractButton *sender)
{
    const bool enabled = isChecked(sender);
    if (m_settings)
        m_settings->setBool(UserDefaultKeys::autoSyncEnabled, enabled);
    if (m_delegate)
        m_delegate->generalTabDidToggleAutoSync(enabled);
}
