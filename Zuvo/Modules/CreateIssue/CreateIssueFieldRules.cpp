/*
 * Helpers without state of their own, working on the fields, options and editors passed in. The
 * project picker is built as an ordinary option field, so its choice travels as the same id map as
 * other option values: optionValue writes that map and optionId reads it back. A field from
 * makeProjectField stays in its context until deleteProjectField removes it.
 */
#include "Modules/CreateIssue/CreateIssueFieldRules.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldOption.h"
#include "Model/Project.h"
#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "Persistence/ManagedObjectContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CreateIssueFieldRules {

// An empty project list still gives a field, only without options.
CustomField *makeProjectField(ManagedObjectContext &context, const QList<Project *> &projects, bool isRequired)
{
    CustomField *field = CustomField::insertNew(context);
    field->setKey(u"project"_s);
    field->setName(u"Project"_s);
    field->setSystem(u"project"_s);
    field->setType(u"option"_s);
    field->setIsRequired(isRequired);
    for (Project *project : projects) {
        CustomFieldOption *option = CustomFieldOption::insertNew(context);
        // The option carries the project's own id, so the id read from a chosen value is directly
        // the project's.
        option->setId(project->id());
        option->setName(project->name());
        option->setIconUrl(project->avatarUrl());
        option->setCustomField(field);
    }
    return field;
}

// Works in the field's own context, so the caller need not pass one. Null, a field without a
// context and one already deleted are all ignored.
void deleteProjectField(CustomField *field)
{
    ManagedObjectContext *context = field ? field->managedObjectContext() : nullptr;
    if (!context || field->isDeleted())
        return;
    // The options go while the field can still list them.
    for (CustomFieldOption *option : field->options())
        context->deleteObject(option);
    context->deleteObject(field);
}

// None is distinct from zero: {"id": "0"} gives 0, while {"id": "12a"} and a map without an id
// give none.
std::optional<qint64> optionId(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant id = value.toMap().value(u"id"_s);
    // The id must be text; a map holding the number 10001 is turned down, not converted.
    if (id.metaType().id() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const qint64 number = id.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// The inverse of optionId: 10001 becomes {"id": "10001"}, with the id as text because optionId
// accepts nothing else.
QVariant optionValue(qint64 id)
{
    return QVariantMap { { u"id"_s, QString::number(id) } };
}

void sortByNameDescending(QList<CustomField *> &fields)
{
    // The comparison is case sensitive, and small Latin letters rank above capitals: "epic",
    // "Story", "Bug" is the resulting order. Fields without a name end up last.
    std::stable_sort(fields.begin(), fields.end(),
        [](const CustomField *a, const CustomField *b) { return a->name() > b->name(); });
}

// Compares whole names, so "high" matches "High" but not "Highest"; an editor with no options
// gives false.
bool offersOption(const CustomFieldInputPresenterProtocol &editor, const QString &name)
{
    const auto &options = editor.mode().options();
    return std::any_of(options.cbegin(), options.cend(), [&name](const CustomFieldOption *option) {
        return option->name().compare(name, Qt::CaseInsensitive) == 0;
    });
}

std::shared_ptr<CustomFieldInputPresenterProtocol> preparedEditor(
    const DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> &made, const CustomFieldInputStyle &style,
    const std::weak_ptr<CustomFieldInputPresenterDelegate> &owner)
{
    // The error itself is dropped here; the caller sees only that there is no editor.
    if (!made)
        return nullptr;
    std::shared_ptr<CustomFieldInputPresenterProtocol> editor = made.value();
    editor->setStyle(style);
    // The style goes to the view controller as well, when the editor has one.
    if (CustomFieldInputViewControllerProtocol *controller = editor->viewController())
        controller->applyStyle(style);
    // The owner is passed as a weak pointer, so this call does not make the editor keep its form
    // alive.
    editor->setDelegate(owner);
    return editor;
}

CustomField *createMetaField(const Project *project, const QString &key)
{
    if (!project)
        return nullptr;
    // By the field's objects' order in no set: the first of the same key is any of them;
    // the metadata has one per issue type, which all offer the same options.
    for (CustomField *field : project->customFields()) {
        // The key alone is not enough: a project's field with the same key that is not create
        // metadata is passed over.
        if (field->key() == key && field->isCreateMeta())
            return field;
    }
    return nullptr;
}

} // namespace CreateIssueFieldRules
