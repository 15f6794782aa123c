#pragma once

#include "Modules/MainView/MainViewViewState.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

// The central area of a main window: the view of one child module filling it, or a
// centred state text, with a progress bar above it and an information text below it while
// a first synchronisation runs.
class MainViewView final : public QWidget
{
    Q_OBJECT

public:
    using ViewState = MainViewViewState;

    explicit MainViewView(QWidget *parent = nullptr);

    // The area is never narrower than this, nor than its child's view needs, so that a pane
    // beside it cannot squeeze the content out of sight.
    static constexpr int minimumContentWidth = 200;
    QSize minimumSizeHint() const override;

    // Takes the child's view out of the area and shows the state.
    void showState(const ViewState &state);
    // Puts the child's view in the area, above everything, filling it.
    void embed(QWidget *childView);

    QWidget *mainView() const { return m_mainView; }
    QLabel *currentStateTextField() const { return m_currentStateTextField; }
    QLabel *informationTextField() const { return m_informationTextField; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    // The progress the bar shows, as given; the bar itself counts in thousandths.
    double progressValue() const { return m_value; }
    double progressMaximum() const { return m_maximum; }

    // value × 100 / maximum; 0 without a maximum above 0.
    static double percentage(double value, double maximum);
    // The state text of a running synchronisation.
    static QString progressText(double percentage, const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyAppearance();
    void removeMainView();
    void layoutElements();

    QPointer<QWidget> m_mainView;
    QWidget *m_backgroundView = nullptr;
    QLabel *m_currentStateTextField = nullptr;
    QLabel *m_informationTextField = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    double m_minimum = 0;
    double m_value = 0;
    double m_maximum = 100;
};
