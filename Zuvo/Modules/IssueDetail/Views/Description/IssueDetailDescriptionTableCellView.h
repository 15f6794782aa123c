#pragma once

#include "Modules/IssueDetail/IssueDetailDescriptionTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailMentionForwarder.h"
#include "UI/WeakDelegate.h"

#include <QStringList>

#include <memory>

class ImageLoader;
class IssueDetailCellDelegate;
class QLabel;
class QPushButton;
class QToolButton;
class TextView;
class ZuvoWebView;

// The description: the site's rendering in the HTML view, which runs no script; in edit
// mode the text (Markdown or the site's markup) in a text view with Save, Cancel and a
// help button, where "@" and a name mention a user. A double click, or Edit, starts the
// edit; Ctrl+Return saves.
class IssueDetailDescriptionTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailDescriptionTableCellView(QWidget *parent = nullptr);

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void setImageLoader(ImageLoader *loader);
    void configure(std::shared_ptr<IssueDetailDescriptionTableCellViewModel> viewModel);
    void prepareForReuse() override;

    TextView *descriptionTextView() const { return m_textView; }
    ZuvoWebView *webView() const { return m_webView; }
    QLabel *noDescriptionTextField() const { return m_noDescription; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isInEditMode() const;

    // The address of the formatting help, a setting.
    static QUrl helpURL();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showEditMode(const QString &text);
    void showReadMode();
    void editAction();
    void saveAction();
    void cancelAction();
    void heightDidChange();

    std::shared_ptr<IssueDetailDescriptionTableCellViewModel> m_viewModel;
    QLabel *m_title = nullptr;
    TextView *m_textView = nullptr;
    IssueDetailMentionForwarder m_mentions { delegate };
    ZuvoWebView *m_webView = nullptr;
    QLabel *m_noDescription = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QToolButton *m_help = nullptr;
    // The page now shown, to load a new one only when it changed.
    std::optional<QStringList> m_loadedPage;
    bool m_settingText = false;
};
