#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputStyle.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class CustomField;
class CustomFieldInputPresenterDelegate;
class CustomFieldInputPresenterProtocol;
class ManagedObjectContext;
class Project;

// What the create-issue form and the inline new-issue row share: the project picker's own
// field, option values, and the order of the fields they show.
namespace CreateIssueFieldRules {

// A field "project" with one option per project, in the given order (option id the
// project's id, its name and avatar), unsaved in the context.
CustomField *makeProjectField(ManagedObjectContext &context, const QList<Project *> &projects, bool isRequired);
// Deletes such a field with its options (nothing for one already gone).
void deleteProjectField(CustomField *field);

// The decimal id of an option value {"id": "10001"}; none for anything else.
std::optional<qint64> optionId(const QVariant &value);
QVariant optionValue(qint64 id);
// By name from Z to A (a field without a name counts as the empty text), stable.
void sortByNameDescending(QList<CustomField *> &fields);
// Whether an option editor offers an option of that name (in any case).
bool offersOption(const CustomFieldInputPresenterProtocol &editor, const QString &name);
// A field editor just made, in the style of its form and reporting to it; none when it could
// not be made.
std::shared_ptr<CustomFieldInputPresenterProtocol> preparedEditor(
    const DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> &made, const CustomFieldInputStyle &style,
    const std::weak_ptr<CustomFieldInputPresenterDelegate> &owner);
// The project's create-metadata field of that key, if any.
CustomField *createMetaField(const Project *project, const QString &key);

} // namespace CreateIssueFieldRules
