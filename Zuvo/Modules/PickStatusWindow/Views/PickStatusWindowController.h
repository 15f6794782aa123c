#pragma once

#include "Modules/PickStatusWindow/PickStatusWindowProtocols.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowViewDelegate.h"

#include <QDialog>

#include <memory>

class PickStatusWindowView;
class QPushButton;

// The status picker's window, shown as a sheet on the board's window: it holds the
// module (its presenter), titles the question for the dropped issues and turns a button
// click into selectStatus with the button's status id. Escape, or closing the sheet,
// cancels through the presenter; only the one who showed it ends it (endSheet).
class PickStatusWindowController final : public QDialog,
                                         public PickStatusWindowControllerProtocol,
                                         public PickStatusWindowViewDelegate
{
    Q_OBJECT

public:
    static constexpr int windowWidth = 300;

    explicit PickStatusWindowController(QWidget *parent = nullptr);
    ~PickStatusWindowController() override;

    PickStatusWindowView *pickStatusWindowView() const { return m_view; }

    void setPresenter(std::shared_ptr<PickStatusWindowPresenterProtocol> presenter) override;
    PickStatusWindowPresenterProtocol *presenter() const override { return m_presenter.get(); }
    void configure(const QList<Issue *> &issues, const QList<Status *> &statuses) override;

    // Loads the content once, through the presenter (done when the sheet is first shown).
    void windowDidLoad();
    void selectStatusAction(QPushButton *sender);
    void cancel() override;
    // Closes the sheet; nothing is reported.
    void endSheet();

    // The title for the dropped issues: one issue by its key, else their number.
    static QString title(const QList<Issue *> &issues);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<PickStatusWindowPresenterProtocol> m_presenter;
    PickStatusWindowView *m_view;
    bool m_loaded = false;
};
