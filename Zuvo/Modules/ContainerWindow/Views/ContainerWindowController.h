#pragma once

#include "Modules/ContainerWindow/ContainerWindowProtocols.h"
#include "Modules/ContainerWindow/Views/ContainerWindowControllerProtocol.h"
#include "Modules/ContainerWindow/Views/ContainerWindowView.h"
#include "UI/BaseWindowController.h"

#include <QObject>
#include <QPointer>

#include <memory>

class ContainerWindowPresenter;
class QMainWindow;
class QMessageBox;

// The window of a container: made on first use with a ContainerWindowView as its content,
// it asks its presenter before it closes and tells it when it does.
class ContainerWindowController final : public BaseWindowController<ContainerWindowView>,
                                        public ContainerWindowWindowProtocol,
                                        public ContainerWindowControllerProtocol
{
    Q_OBJECT

public:
    explicit ContainerWindowController(QObject *parent = nullptr);
    ~ContainerWindowController() override;

    void setPresenter(std::shared_ptr<ContainerWindowPresenter> presenter) { m_presenter = std::move(presenter); }
    const std::shared_ptr<ContainerWindowPresenter> &presenter() const { return m_presenter; }

    ContainerWindowView *containerView() const;
    // The controller of a container window, if the widget's window is one.
    static ContainerWindowController *controllerOf(const QWidget *widget);

    void setFrameAutosaveName(const QString &name) override;
    QString frameAutosaveName() const { return m_autosaveName; }
    // Whether the window took a frame saved under its autosave name.
    bool hasSavedFrame() const { return m_hasSavedFrame; }
    void embedContentView(QObject *viewController) override;
    void resizeWindow(std::optional<double> width, std::optional<double> height) override;
    void showCloseConfirmation() override;
    QMessageBox *closeConfirmation() const;

    // For the application shell.
    IssueDetailPresenterProtocol *issueDetailPresenter() const override;
    void closeWindow() override { close(); }

    // From the window: may it close, and it closes.
    bool windowShouldClose();
    void windowWillClose();

protected:
    QMainWindow *makeWindow() override;

private:
    std::shared_ptr<ContainerWindowPresenter> m_presenter;
    QPointer<QMessageBox> m_confirmation;
    QString m_autosaveName;
    bool m_hasSavedFrame = false;
    bool m_forceClose = false;
};
