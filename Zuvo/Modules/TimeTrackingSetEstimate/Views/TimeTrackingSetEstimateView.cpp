/*
 * Builds the form for the two estimates and stacks its parts in one column. The constructor
 * creates, names and styles the widgets but places none of them; setupConstraints() does that
 * afterwards. The view neither reads the estimates nor reacts to the button: it exposes its
 * widgets through getters, and its controller connects them.
 */
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/PopoverForm.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedTextField.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

TimeTrackingSetEstimateView::TimeTrackingSetEstimateView(QWidget *parent)
    : PopoverFormView(parent)
    //% "Estimates"
    , m_titleTextField(
          new QLabel(localized(QT_TRID_NOOP("TimeTrackingSetEstimateView_title"), "Estimates"), this))
    , m_originalEstimateTitleTextField(PopoverForm::makeCaption(
          //% "Original estimate"
          localized(QT_TRID_NOOP("TimeTrackingSetEstimateView_title_original_estimate"), "Original estimate"),
          this))
    , m_originalEstimateTextField(PopoverForm::makeTextField(
          //% "For example 1w 2d"
          localized(QT_TRID_NOOP("TimeTrackingSetEstimateView_original_estimate"), "For example 1w 2d"),
          this))
    , m_remainingEstimateTitleTextField(PopoverForm::makeCaption(
          //% "Remaining estimate"
          localized(
              QT_TRID_NOOP("TimeTrackingSetEstimateView_title_remaining_estimate"), "Remaining estimate"),
          this))
    , m_remainingEstimateTextField(PopoverForm::makeTextField(
          //% "For example 3d 4h"
          localized(QT_TRID_NOOP("TimeTrackingSetEstimateView_remaining_estimate"), "For example 3d 4h"),
          this))
    , m_originalEstimateHint(PopoverForm::makeDurationHint(this))
    , m_remainingEstimateHint(PopoverForm::makeDurationHint(this))
    , m_setEstimateButton(PopoverForm::makeSendButton(
          //% "Set Estimates"
          localized(QT_TRID_NOOP("TimeTrackingSetEstimateView_set_estimate"), "Set Estimates"), this))
    , m_progressIndicator(new ProgressIndicator(this))
{
    setObjectName(u"TimeTrackingSetEstimateView"_s);
    // A QLabel guesses the format by default, so a translation that holds tags would be shown as
    // rich text without this.
    m_titleTextField->setTextFormat(Qt::PlainText);
    QFont bold = Appearance::systemFont(14);
    bold.setBold(true);
    m_titleTextField->setFont(bold);
    // The example text in the field does not say which estimate it is for, so assistive tools get
    // the caption as its name. The text is copied once: a caption changed later would need the
    // name set again.
    m_originalEstimateTextField->setAccessibleName(m_originalEstimateTitleTextField->text());
    m_originalEstimateTitleTextField->setBuddy(m_originalEstimateTextField);
    m_remainingEstimateTextField->setAccessibleName(m_remainingEstimateTitleTextField->text());
    m_remainingEstimateTitleTextField->setBuddy(m_remainingEstimateTextField);
    m_progressIndicator->setFixedSize(15, 15);
    // Nothing in this class starts or stops the spinner; the base form receives it here along with
    // the title and the button.
    setFormParts(m_titleTextField, m_setEstimateButton, m_progressIndicator);
    // Has to come after the fields are created, as it styles both. Called from a constructor, a
    // virtual method runs in this class's own version, which is the one wanted here.
    applyColors();
}

TimeTrackingSetEstimateView::~TimeTrackingSetEstimateView()
{
    traceDeinit("TimeTrackingSetEstimateView");
}

// The order of the calls below is the order of the rows from top to bottom. The controller
// argument is not used.
void TimeTrackingSetEstimateView::setupConstraints(QObject *)
{
    // Captions 18 in from the left, the fields 22 and the button 20; 20 in from the right
    // and around the whole form.
    QVBoxLayout *layout = PopoverForm::makeColumn(this);
    // The 4 is the step from the captions' 18 to the fields' 22 on the left. Hints go through the
    // same helper, so they line up with their fields.
    const auto field = [layout](QWidget *widget) { PopoverForm::addIndented(layout, widget, 4, 2); };
    layout->addWidget(m_titleTextField);
    layout->addSpacing(10);
    layout->addWidget(m_originalEstimateTitleTextField);
    // A gap of 3 ties a caption to its field, while 10 sets the title, the two estimates and the
    // button row apart.
    layout->addSpacing(3);
    field(m_originalEstimateTextField);
    // A hidden widget takes no room in a box layout by default, so the rows below move down when
    // the hint is shown.
    field(m_originalEstimateHint);
    layout->addSpacing(10);
    layout->addWidget(m_remainingEstimateTitleTextField);
    layout->addSpacing(3);
    field(m_remainingEstimateTextField);
    field(m_remainingEstimateHint);
    layout->addSpacing(10);
    PopoverForm::addSendRow(layout, m_setEstimateButton, m_progressIndicator);
    setMinimumWidth(minimumFormWidth);
}

// Reads palette() at each call, so calling it again restyles both fields for the palette then in
// force.
void TimeTrackingSetEstimateView::applyColors()
{
    PopoverForm::styleTextField(m_originalEstimateTextField, palette());
    PopoverForm::styleTextField(m_remainingEstimateTextField, palette());
}
