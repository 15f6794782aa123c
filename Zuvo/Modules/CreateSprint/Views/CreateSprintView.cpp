/*
 * Builds the form's widgets and lays them out, leaving the behaviour to
 * CreateSprintViewController, which reads and drives the controls through the getters. A grid
 * holds the title, the error and the four captioned fields; a row beneath it holds the progress
 * and the buttons. The widgets are children of the view, so Qt deletes them with it.
 */
#include "Modules/CreateSprint/Views/CreateSprintView.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Right alignment puts the caption's text next to the field in the grid's second column.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QDateTimeEdit *datePicker(const QDateTime &value, const QString &name, QWidget *parent)
{
    auto *picker = new QDateTimeEdit(value, parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    // The picker reads and returns its value as local time, so the start and end compare on the
    // same footing.
    picker->setTimeSpec(Qt::LocalTime);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd  HH:mm"));
    return picker;
}

} // namespace

CreateSprintView::CreateSprintView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CreateSprintView"));
    using DataKitStrings::localized;
    //% "New Sprint"
    m_title = new QLabel(localized(QT_TRID_NOOP("CreateSprintView_title"), "New Sprint"), this);
    m_title->setFont(Appearance::font(Appearance::FontFace::semibold, 13));
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("CreateSprint.errorTextField"));
    // Server errors can be long; wrapping lets them grow downwards instead of widening the sheet.
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setFont(Appearance::font(Appearance::FontFace::regular, 12));
    QPalette red = m_error->palette();
    // The result is dereferenced at once, so the literal must stay one that colorFromHex can read.
    red.setColor(QPalette::WindowText, *Appearance::colorFromHex(QStringLiteral("e91825")));
    m_error->setPalette(red);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("CreateSprint.sprintNameTextField"));
    m_goal = new QLineEdit(this);
    m_goal->setObjectName(QStringLiteral("CreateSprint.sprintGoalTextField"));
    // One reading of the clock serves both pickers: opened on 3 March at 10:00, the form proposes
    // an end on 18 March at 10:00, so the dates start out in a valid order.
    const QDateTime now = QDateTime::currentDateTime();
    m_start = datePicker(now, QStringLiteral("CreateSprint.startDatePicker"), this);
    m_end = datePicker(now.addDays(15), QStringLiteral("CreateSprint.endDatePicker"), this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("CreateSprint.progressIndicator"));
    // An equal minimum and maximum of 0 makes Qt show a busy indicator, as the request has no
    // measurable progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(60, 10);
    m_progress->hide();
    //% "Cancel"
    m_cancel = new QPushButton(localized(QT_TRID_NOOP("CreateSprintView_cancel_button_title"), "Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CreateSprint.cancelButton"));
    //% "Create"
    m_save = new QPushButton(localized(QT_TRID_NOOP("CreateSprintView_create_button_title"), "Create"), this);
    m_save->setObjectName(QStringLiteral("CreateSprint.saveButton"));
    m_save->setDefault(true);
    // The name is still empty here; validateInput enables the button once the form can be sent.
    m_save->setEnabled(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(13);
    grid->addWidget(m_title, 0, 0);
    grid->addWidget(m_error, 0, 1);
    //% "Sprint name:"
    grid->addWidget(caption(localized(QT_TRID_NOOP("CreateSprintView_sprint_name_title"), "Sprint name:"), this), 1, 0);
    grid->addWidget(m_name, 1, 1);
    //% "Sprint goal:"
    grid->addWidget(caption(localized(QT_TRID_NOOP("CreateSprintView_sprint_goal_title"), "Sprint goal:"), this), 2, 0);
    grid->addWidget(m_goal, 2, 1);
    //% "Start date:"
    grid->addWidget(caption(localized(QT_TRID_NOOP("CreateSprintView_start_date_title"), "Start date:"), this), 3, 0);
    grid->addWidget(m_start, 3, 1, Qt::AlignLeft);
    //% "End date:"
    grid->addWidget(caption(localized(QT_TRID_NOOP("CreateSprintView_end_date_title"), "End date:"), this), 4, 0);
    grid->addWidget(m_end, 4, 1, Qt::AlignLeft);
    // Extra width goes to the fields, not the captions; the date pickers are aligned left and keep
    // their own width.
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    // The stretch in front pushes the progress and the buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(m_progress);
    buttons->addSpacing(10);
    buttons->addWidget(m_cancel);
    buttons->addSpacing(10);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addLayout(grid);
    // The stretch takes the spare height, while the fixed spacing after it keeps 20 pixels above
    // the buttons even when none is left.
    layout->addStretch(1);
    layout->addSpacing(20);
    layout->addLayout(buttons);
}
