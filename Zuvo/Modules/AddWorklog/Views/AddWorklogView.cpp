/*
 * Builds the work log form: time spent with its hint, start, description and the send button with
 * its spinner. The constructor makes and names the widgets and hands the common parts to the base
 * form, setupConstraints places them in a column, and applyColors derives their colours from the
 * view's palette. It sends and checks nothing itself.
 */
#include "Modules/AddWorklog/Views/AddWorklogView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/PopoverForm.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedTextField.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

// Each text is looked up by its id together with its English wording. The comment line before it
// gives the translation tools the same wording, so the two have to be changed together. All
// widgets are children of the view, which deletes them.
AddWorklogView::AddWorklogView(QWidget *parent)
    : PopoverFormView(parent)
    //% "Log work"
    , m_titleTextField(
          new QLabel(localized(QT_TRID_NOOP("AddWorklogView_title"), "Log work").toUpper(), this))
    //% "Time spent"
    , m_timeSpentTitleTextField(
          PopoverForm::makeCaption(localized(QT_TRID_NOOP("AddWorklogView_time_spent"), "Time spent"), this))
    //% "Started"
    , m_startTimeTitleTextField(
          PopoverForm::makeCaption(localized(QT_TRID_NOOP("AddWorklogView_start_time"), "Started"), this))
    //% "For example 1h 30m"
    , m_timeSpentTextField(PopoverForm::makeTextField(
          localized(QT_TRID_NOOP("AddWorklogView_time_spent_placeholder"), "For example 1h 30m"), this))
    , m_timeSpentHint(PopoverForm::makeDurationHint(this))
    , m_startTimeDatePicker(new QDateTimeEdit(QDateTime::currentDateTime(), this))
    //% "Description"
    , m_descriptionTitleTextField(PopoverForm::makeCaption(
          localized(QT_TRID_NOOP("AddWorklogView_description"), "Description"), this))
    , m_descriptionTextView(new QPlainTextEdit(this))
    //% "Log Work"
    , m_addWorklogButton(PopoverForm::makeSendButton(
          localized(QT_TRID_NOOP("AddWorklogView_add_worklog"), "Log Work"), this))
    , m_progressIndicator(new ProgressIndicator(this))
{
    setObjectName(u"AddWorklogView"_s);
    m_titleTextField->setTextFormat(Qt::PlainText);
    m_titleTextField->setFont(Appearance::font(Appearance::FontFace::semibold, 12));

    m_timeSpentTextField->setObjectName(u"AddWorklogView.timeSpentTextField"_s);
    // The caption is a separate label, so its text is copied as the name that screen readers
    // announce; the date and the description do the same.
    m_timeSpentTextField->setAccessibleName(m_timeSpentTitleTextField->text());
    m_timeSpentTitleTextField->setBuddy(m_timeSpentTextField);

    // Day and minute: the seconds of the moment the form was made stay unseen.
    const QLocale locale;
    // Matches a run of s with the colon or dot before it, if there is one: "HH:mm:ss" becomes
    // "HH:mm" and "h:mm:ss AP" becomes "h:mm AP". A format without seconds stays as it is.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    // Only the time format is stripped; the date format is taken whole. Both follow the default
    // locale at the moment the form is made.
    m_startTimeDatePicker->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat) + u' '
        + locale.timeFormat(QLocale::ShortFormat).remove(seconds));
    // The start is picked and read as local time; the change to GMT happens only when the work log
    // is posted.
    m_startTimeDatePicker->setTimeSpec(Qt::LocalTime);
    m_startTimeDatePicker->setAccessibleName(m_startTimeTitleTextField->text());
    m_startTimeDatePicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_startTimeTitleTextField->setBuddy(m_startTimeDatePicker);

    m_descriptionTextView->setObjectName(u"AddWorklogView.descriptionTextView"_s);
    m_descriptionTextView->setFont(Appearance::systemFont(12));
    m_descriptionTextView->setAccessibleName(m_descriptionTitleTextField->text());
    // Tab leaves the field for the next one instead of typing a tab character, so the send button
    // can be reached from the keyboard.
    m_descriptionTextView->setTabChangesFocus(true);
    m_descriptionTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_descriptionTextView->setFixedHeight(77);
    m_descriptionTextView->document()->setDocumentMargin(4);
    m_descriptionTitleTextField->setBuddy(m_descriptionTextView);

    m_addWorklogButton->setObjectName(u"AddWorklogView.addWorklogButton"_s);
    m_progressIndicator->setFixedSize(15, 15);
    // Comes after the widgets are made, since the base form is given the title, the button and the
    // spinner themselves.
    setFormParts(m_titleTextField, m_addWorklogButton, m_progressIndicator);
    applyColors();
}

AddWorklogView::~AddWorklogView()
{
    traceDeinit("AddWorklogView");
}

// Places widgets that already exist; the object passed in is not used.
void AddWorklogView::setupConstraints(QObject *)
{
    // Captions 18 in from the left, the date and description 20, the time spent 22; 20 in
    // from the right and around the whole form.
    QVBoxLayout *layout = PopoverForm::makeColumn(this);
    layout->addWidget(m_titleTextField);
    layout->addSpacing(10);
    layout->addWidget(m_timeSpentTitleTextField);
    layout->addSpacing(3);
    // The first number is added to the captions' 18: 4 puts the time spent and its hint at 22, and
    // the 2 used further down puts the date and the description at 20.
    PopoverForm::addIndented(layout, m_timeSpentTextField, 4, 2);
    PopoverForm::addIndented(layout, m_timeSpentHint, 4, 2);
    layout->addSpacing(10);
    layout->addWidget(m_startTimeTitleTextField);
    layout->addSpacing(3);
    PopoverForm::addIndented(layout, m_startTimeDatePicker, 2, 0);
    layout->addSpacing(10);
    layout->addWidget(m_descriptionTitleTextField);
    layout->addSpacing(3);
    PopoverForm::addIndented(layout, m_descriptionTextView, 2, 0);
    layout->addSpacing(10);
    PopoverForm::addSendRow(layout, m_addWorklogButton, m_progressIndicator);
    setMinimumWidth(minimumFormWidth);
}

// Can be run again after a palette change: the title's colour is worked out from the view's
// palette, not from the label's own, so repeated calls do not build on each other.
void AddWorklogView::applyColors()
{
    // Changes a copy of the label's palette and sets it back, so its other colours stay; a label
    // draws its text in the WindowText colour.
    QPalette title = m_titleTextField->palette();
    title.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette()));
    m_titleTextField->setPalette(title);
    PopoverForm::styleTextField(m_timeSpentTextField, palette());
    PopoverForm::styleTextField(m_descriptionTextView, palette());
}
