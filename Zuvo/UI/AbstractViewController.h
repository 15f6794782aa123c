#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// What every module view controller has, whatever its root view: the view, made on first
// use (loadView, then viewDidLoad), and a title. The controller deletes a view that nobody
// else took; a view placed in a window belongs to the window.
class AbstractViewController : public QObject
{
    Q_OBJECT

public:
    explicit AbstractViewController(QObject *parent = nullptr);
    ~AbstractViewController() override;

    // Loads the view on first use.
    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Replaces the view; the earlier one is not deleted (its owner decides).
    void setView(QWidget *view);

    QString title() const { return m_title; }

    // The widget that stands for a view controller: itself, or its "view" property.
    static QWidget *viewOf(QObject *viewController);
    void setTitle(const QString &title) { m_title = title; }

protected:
    virtual void loadView() = 0;
    virtual void viewDidLoad() {}
    QWidget *viewIfLoaded() const { return m_view.data(); }

private:
    QPointer<QWidget> m_view;
    QString m_title;
    bool m_loading = false;
};
