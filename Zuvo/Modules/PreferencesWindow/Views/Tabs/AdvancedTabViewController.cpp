/*
 * Empties a cache folder once the user has agreed. A click on the tab's button opens a
 * window-modal question without blocking; the answer arrives later through a signal, and only the
 * destructive button leads on to the clearing. A warning follows if some items were left behind.
 */
#include "Modules/PreferencesWindow/Views/Tabs/AdvancedTabViewController.h"

#include "Modules/PreferencesWindow/Views/PreferencesIcons.h"
#include "Services/CacheFolder.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

// An empty name selects the application's cache folder. The emptiness test runs before the move,
// so it still sees the whole string.
AdvancedTabViewController::AdvancedTabViewController(QString cacheFolder, QObject *parent)
    : BaseViewController(parent),
      m_cacheFolder(cacheFolder.isEmpty() ? CacheFolder::applicationCacheFolder() : std::move(cacheFolder)),
      // The same in every language.
      m_title(QStringLiteral("Advanced")), m_icon(PreferencesIcons::advanced())
{
    setTitle(m_title);
}

void AdvancedTabViewController::viewDidLoad()
{
    AdvancedTabView *root = rootView();
    // Lays the row out at once instead of waiting for the event loop's layout request.
    root->layout()->activate();
    connect(root->clearCacheButton(), &QPushButton::clicked, this, [this] { clearCacheAction(); });
}

QMessageBox *AdvancedTabViewController::clearCacheAction()
{
    // The QPointer turns null when the box deletes itself on closing, so the next click can ask
    // again.
    if (m_question)
        return nullptr;
    QWidget *window = view()->window();
    //% "Clear the cache?"
    const QString title = qtTrId("AdvancedTabViewController_clearCache_confirm_title");
    //% "Zuvo removes the images and files it keeps in its cache folder. They are downloaded again when they are needed. Your issues, boards and settings stay."
    const QString text = qtTrId("AdvancedTabViewController_clearCache_confirm_message");
    m_question = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Cancel, window);
    m_question->setObjectName(QStringLiteral("AdvancedTabViewController.clearCacheQuestion"));
    m_question->setAttribute(Qt::WA_DeleteOnClose);
    m_question->setWindowModality(Qt::WindowModal);
    //% "Clear Cache"
    QPushButton *confirm = m_question->addButton(qtTrId("AdvancedTabViewController_clearCache_confirm_button"),
                                                 QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("AdvancedTabViewController.clearCacheConfirmButton"));
    m_question->setDefaultButton(QMessageBox::Cancel);
    // Any other button, Cancel included, merely closes the box.
    connect(m_question, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *clicked) {
        if (clicked == confirm)
            clearCache();
    });
    // Unlike exec, open returns at once, so the caller gets the box while it is still up.
    m_question->open();
    return m_question;
}

// Stays silent when everything was removed. The folder and the count go in through one arg call,
// so a "%2" inside the folder's path is not mistaken for the count's place.
void AdvancedTabViewController::clearCache()
{
    const CacheFolder::Result result = CacheFolder::clear(m_cacheFolder);
    if (result.failed.isEmpty())
        return;
    //% "Some cached files could not be removed"
    const QString title = qtTrId("AdvancedTabViewController_clearCache_failed_title");
    //% "Items that could not be removed from %1: %2."
    const QString text = qtTrId("AdvancedTabViewController_clearCache_failed_message")
                             .arg(m_cacheFolder, QString::number(result.failed.size()));
    auto *failure = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, view()->window());
    failure->setObjectName(QStringLiteral("AdvancedTabViewController.clearCacheFailure"));
    failure->setAttribute(Qt::WA_DeleteOnClose);
    failure->setWindowModality(Qt::WindowModal);
    failure->open();
}
