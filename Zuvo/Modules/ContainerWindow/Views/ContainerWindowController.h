#pragma once

#include "Modules/ContainerWindow/ContainerWindowProtocols.h"

#include <QObject>
#include <QPointer>

#include <memory>

class ContainerWindowPresenter;
class ContainerWindowView;
class QMainWindow;
class QMessageBox;

// The window of a container: made on first use with a ContainerWindowView as its content,
// it asks its presenter before it closes and tells it when it does.
class ContainerWindowController final : public QObject, public ContainerWindowWindowProtocol
{
    Q_OBJECT

public:
    explicit ContainerWindowController(QObject *parent = nullptr);
    ~ContainerWindowController() override;

    void setPresenter(std::shared_ptr<ContainerWindowPresenter> presenter) { m_presenter = std::move(presenter); }
    const std::shared_ptr<ContainerWindowPresenter> &presenter() const { return m_presenter; }

    QMainWindow *window();
    ContainerWindowView *containerView() const;
    void showWindow();
    void close();
    // The controller of a container window, if the widget's window is one.
    static ContainerWindowController *controllerOf(const QWidget *widget);

    void setFrameAutosaveName(const QString &name) override;
    QString frameAutosaveName() const { return m_autosaveName; }
    void embedContentView(QObject *viewController) override;
    void resizeWindow(std::optional<double> width, std::optional<double> height) override;
    void showCloseConfirmation() override;
    QMessageBox *closeConfirmation() const;

    // From the window: may it close, and it closes.
    bool windowShouldClose();
    void windowWillClose();

private:
    std::shared_ptr<ContainerWindowPresenter> m_presenter;
    QPointer<QMainWindow> m_window;
    QPointer<QMessageBox> m_confirmation;
    QString m_autosaveName;
    bool m_forceClose = false;
};
