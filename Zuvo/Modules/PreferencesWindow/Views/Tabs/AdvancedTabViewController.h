#pragma once

#include "Modules/PreferencesWindow/Views/Preferenceable.h"
#include "Modules/PreferencesWindow/Views/Tabs/AdvancedTabView.h"
#include "UI/BaseViewController.h"

#include <QPointer>

class QMessageBox;

// The Advanced tab's controller: after asking, it empties the application's own cache
// folder, and says so when something could not be removed.
class AdvancedTabViewController final : public BaseViewController<AdvancedTabView>, public Preferenceable
{
    Q_OBJECT

public:
    // The folder to empty; by default the application's cache folder.
    explicit AdvancedTabViewController(QString cacheFolder = {}, QObject *parent = nullptr);

    QString toolbarItemTitle() const override { return m_title; }
    QIcon toolbarItemIcon() const override { return m_icon; }

    // Asks first; answers the question (null when one is already up).
    QMessageBox *clearCacheAction();
    const QString &cacheFolder() const { return m_cacheFolder; }

protected:
    void viewDidLoad() override;

private:
    void clearCache();

    QString m_cacheFolder;
    const QString m_title;
    const QIcon m_icon;
    QPointer<QMessageBox> m_question;
};
