#include "Modules/CustomFieldInput/Views/CustomFieldInputViewController.h"

#include "Modules/CustomFieldInput/CustomFieldInputValue.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputView.h"
#include "Services/LogCategories.h"
#include "UI/AccessibleNames.h"
#include "UI/AlertSheet.h"
#include "UI/Appearance.h"
#include "UI/AutoDismissableWindow.h"
#include "UI/DeletableDatePicker.h"
#include "UI/DeletableDatePickerView.h"
#include "UI/NoBezelButton.h"
#include "UI/SuggestionTokenField.h"
#include "UI/SuggestionTokenFieldView.h"
#include "UI/SuggestionWindow.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Kind = CustomFieldInputMode::Kind;

Appearance::Color colorOf(CustomFieldInputStyle::LabelColor color)
{
    using L = CustomFieldInputStyle::LabelColor;
    switch (color) {
    case L::textPrimary:
        return Appearance::Color::textPrimary;
    case L::textSecondary:
        return Appearance::Color::textSecondary;
    case L::textTertiary:
        return Appearance::Color::textTertiary;
    case L::placeholderGray:
        return Appearance::Color::placeholderGray;
    }
    return Appearance::Color::textSecondary;
}

// The list with each text once, where it first stands.
QStringList withoutRepeats(QStringList list)
{
    list.removeDuplicates();
    return list;
}

QVariantList variants(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

} // namespace

CustomFieldInputViewController::CustomFieldInputViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new CustomFieldInputView(this))
{
    setObjectName(u"CustomFieldInputViewController"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setupConstraints(this);
    SuggestionTokenField *field = tokenField();
    field->setBezeled(false);
    field->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    connect(field, &TokenField::textChanged, this, &CustomFieldInputViewController::textDidChange);
    connect(field, &TokenField::editingEnded, this, &CustomFieldInputViewController::revalidateOnEditingEnd);
    connect(field, &SuggestionTokenField::returnPressedWithoutSuggestions, this,
        &CustomFieldInputViewController::returnPressed);
}

CustomFieldInputViewController::~CustomFieldInputViewController()
{
    tokenField()->tokenDelegate = nullptr;
    tokenField()->suggestionsDelegate = nullptr;
    traceDeinit("CustomFieldInputViewController");
}

SuggestionTokenField *CustomFieldInputViewController::tokenField() const
{
    return m_view->valueTokenField()->tokenField();
}

DeletableDatePicker *CustomFieldInputViewController::datePicker() const
{
    return m_view->datePickerView() ? m_view->datePickerView()->datePicker() : nullptr;
}

void CustomFieldInputViewController::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void CustomFieldInputViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    const auto editor = presenter();
    if (editor)
        editor->viewDidLoad();
    m_view->titleTextField()->setText(editor ? editor->titleText() : QString());
    applyIdentifiers();
    if (!editor)
        qFatal("InputMode undefined.");
    applyTokenStyle();
    const QVariant value = editor->value();
    if (editor->inputMode().kind == CustomFieldInputInputMode::Kind::tokenField) {
        if (value.metaType().id() == QMetaType::QString)
            tokenField()->setStringValue(value.toString());
    } else if (DeletableDatePicker *picker = datePicker()) {
        const bool isDate = value.metaType().id() == QMetaType::QDateTime && value.toDateTime().isValid();
        picker->setEmpty(!isDate);
        if (isDate) {
            // A day is shown as the day it is, wherever the user is; a moment in local time.
            if (editor->inputMode().showsTime())
                picker->setDateTime(value.toDateTime().toLocalTime());
            else
                picker->setDate(value.toDateTime().toUTC().date());
        }
    }
    tokenField()->tokenDelegate = this;
    tokenField()->suggestionsDelegate = this;
    if (DeletableDatePicker *picker = datePicker())
        connect(picker, &DeletableDatePicker::datePickerValueDidChange, this,
            &CustomFieldInputViewController::datePickerDidChange, Qt::UniqueConnection);
}

void CustomFieldInputViewController::applyIdentifiers()
{
    const QString title = m_view->titleTextField()->text();
    QString dotted = title;
    dotted.replace(u' ', u'.');
    tokenField()->setObjectName(u"CustomFieldInputView.tokenField."_s + dotted);
    // The field is named by the words of its label ("Issue Type" for "Issue Type*:"); the
    // mark of a required field is told as a word.
    bool required = false;
    const QString name = AccessibleNames::labelWords(title, &required);
    const QString description = required ? AccessibleNames::requiredText() : QString();
    tokenField()->setAccessibleTexts(name, description);
    m_view->titleTextField()->setBuddy(tokenField()->editor());
    m_view->valueTokenField()->suggestionsButton()->setObjectName(u"CustomFieldInputView.suggestionsButton."_s + dotted);
    if (DeletableDatePickerView *dates = m_view->datePickerView()) {
        dates->datePicker()->setObjectName(u"CustomFieldInputView.datePicker."_s + dotted);
        dates->datePicker()->setAccessibleName(name);
        dates->datePicker()->setAccessibleDescription(description);
        dates->clearButton()->setObjectName(u"CustomFieldInputView.datePicker.clearButton."_s + dotted);
    }
}

void CustomFieldInputViewController::applyTokenStyle()
{
    const auto editor = presenter();
    const Kind kind = editor ? editor->mode().kind() : Kind::multipleValues;
    // One typed value reads as text, not as a token; so does a field that cannot be edited.
    const bool plain = !m_editable || kind == Kind::singleValue || kind == Kind::notEditable;
    tokenField()->setTokenStyle(plain ? TokenField::TokenStyle::plainText : TokenField::TokenStyle::rounded);
}

QVariant CustomFieldInputViewController::currentValue()
{
    const auto editor = presenter();
    if (!editor)
        qFatal("InputMode undefined.");
    loadViewIfNeeded();
    if (editor->inputMode().kind == CustomFieldInputInputMode::Kind::tokenField) {
        return QVariant(tokenField()->objectValue());
    }
    DeletableDatePicker *picker = datePicker();
    if (!picker || picker->isEmpty())
        return CustomFieldInputValue::emptyDate();
    if (editor->inputMode().showsTime())
        return picker->dateTime();
    // The chosen day, at the start of that day in UTC, as the store keeps days.
    return QDateTime(picker->date(), QTime(0, 0), QTimeZone::utc());
}

QStringList CustomFieldInputViewController::validated(const QStringList &tokens)
{
    const auto editor = presenter();
    if (!editor)
        return {};
    QStringList result;
    for (const QVariant &token : editor->validatedTokens(variants(withoutRepeats(tokens))))
        result.append(token.toString());
    return result;
}

void CustomFieldInputViewController::writeTokens(const QStringList &tokens)
{
    SuggestionTokenField *field = tokenField();
    field->setEditText(QString());
    field->setTokens(tokens);
}

bool CustomFieldInputViewController::revalidateTokenFieldValue()
{
    const QStringList tokens = validated(tokenField()->objectValue());
    writeTokens(tokens);
    return presenter() && !tokens.isEmpty();
}

void CustomFieldInputViewController::addToken(const QString &token)
{
    QStringList tokens = tokenField()->tokens();
    tokens.append(token);
    writeTokens(validated(tokens));
    tokenField()->editor()->end(false);
}

void CustomFieldInputViewController::setTokenFieldText(const QString &text)
{
    tokenField()->setStringValue(text);
}

void CustomFieldInputViewController::setSuggestionsEnabled(bool enabled)
{
    m_view->valueTokenField()->setSuggestionsEnabled(enabled);
}

void CustomFieldInputViewController::setEditable(bool editable)
{
    m_editable = editable;
    m_view->valueTokenField()->setSuggestionsEnabled(editable);
    tokenField()->setEditable(editable);
    applyTokenStyle();
    // A value that cannot be edited is greyed as secondary text: the palette's disabled
    // colour is for controls that are off and is too faint to read a date by.
    const QColor text = editable ? QColor() : Appearance::color(Appearance::Color::textSecondary, palette());
    tokenField()->setTextColor(text);
    if (DeletableDatePicker *picker = datePicker()) {
        picker->setEnabled(editable);
    }
}

void CustomFieldInputViewController::updateSuggestionWindowFrame()
{
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    if (!shared->isVisible() || !shared->contentWidget() || shared->contentWidget() != suggestionsViewController())
        return;
    const QRect frame = tokenField()->suggestionWindowFrame();
    if (frame.isEmpty())
        return;
    shared->contentWidget()->resize(frame.size());
    shared->setGeometry(frame);
    shared->update();
}

void CustomFieldInputViewController::hideSuggestions()
{
    tokenField()->hideSuggestions();
}

void CustomFieldInputViewController::setInputMode(const CustomFieldInputInputMode &inputMode)
{
    DeletableDatePickerView *dates = m_view->datePickerView();
    if (inputMode.kind == CustomFieldInputInputMode::Kind::tokenField) {
        if (dates)
            dates->hide();
        m_view->valueTokenField()->show();
        return;
    }
    if (!dates) {
        dates = m_view->makeDatePickerView();
        if (const auto editor = presenter())
            m_view->layout(editor->style());
        applyIdentifiers();
    }
    DeletableDatePicker *picker = dates->datePicker();
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (inputMode.showsTime()) {
        // Hours and minutes: the seconds of the locale's time are left out.
        QString time = QLocale().timeFormat(QLocale::ShortFormat);
        time.remove(QRegularExpression(u"[:.]ss"_s));
        format += u" "_s + time;
    }
    picker->setDisplayFormat(format);
    picker->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    // On the form's background, as the token fields are.
    QPalette colours = picker->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    picker->setPalette(colours);
    picker->show();
    dates->show();
    m_view->valueTokenField()->hide();
}

void CustomFieldInputViewController::applyStyle(const CustomFieldInputStyle &style)
{
    m_view->layout(style);
    QLabel *title = m_view->titleTextField();
    if (style.kind == CustomFieldInputStyle::Kind::placeholder) {
        const auto editor = presenter();
        // In the palette's placeholder colour, which reads on the field.
        tokenField()->setPlaceholderText(editor ? editor->titleText() : QString());
    } else {
        QPalette colours = title->palette();
        colours.setColor(QPalette::WindowText, Appearance::color(colorOf(style.labelColor), palette()));
        title->setPalette(colours);
        title->setFont(Appearance::font(Appearance::FontFace::regular, style.fontSize));
        tokenField()->setPlaceholderText(QString());
    }
    m_view->underlineView()->setVisible(!style.isUnderlineHidden);
}

void CustomFieldInputViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

QStringList CustomFieldInputViewController::tokenFieldShouldAddTokens(TokenField *, const QStringList &tokens, int)
{
    if (!presenter())
        return tokens;
    // The tokens the field holds already decide too: one option takes the place of another.
    QStringList all = tokenField()->tokens();
    all.append(tokens);
    const QStringList kept = validated(all);
    QStringList added;
    for (const QString &token : tokens)
        if (kept.contains(token) && !tokenField()->tokens().contains(token) && !added.contains(token))
            added.append(token);
    if (presenter()->mode().kind() == Kind::singleOption && !added.isEmpty()) {
        // One option at a time: the new one replaces the one there was.
        tokenField()->setTokens({});
        return { added.constLast() };
    }
    return added;
}

QWidget *CustomFieldInputViewController::suggestionsViewController()
{
    const auto editor = presenter();
    ListPresenterProtocol *list = editor ? editor->listPresenter() : nullptr;
    return list ? qobject_cast<QWidget *>(list->viewControllerObject()) : nullptr;
}

void CustomFieldInputViewController::tokenFieldWillShowSuggestions(SuggestionTokenField *field)
{
    if (const auto editor = presenter())
        editor->tokensDidChange(field->objectValue());
}

void CustomFieldInputViewController::revalidateOnEditingEnd()
{
    if (!presenter() || tokenField()->tokenStyle() == TokenField::TokenStyle::plainText)
        return;
    const QStringList tokens = tokenField()->tokens();
    const QStringList kept = validated(tokens);
    if (kept != tokens)
        tokenField()->setTokens(kept);
}

void CustomFieldInputViewController::datePickerDidChange()
{
    if (const auto editor = presenter())
        editor->valueDidChange(currentValue());
}

void CustomFieldInputViewController::textDidChange()
{
    const auto editor = presenter();
    if (!editor || !editor->customField())
        return;
    if (const auto owner = editor->delegate())
        owner->customFieldInputDidBeginEditing(editor->customField());
}

void CustomFieldInputViewController::returnPressed()
{
    if (const auto editor = presenter())
        editor->valueDidChange(currentValue());
}
