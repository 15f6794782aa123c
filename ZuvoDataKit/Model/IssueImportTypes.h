#pragma once

// What the issue's import, finders and derived values (declared in Issue.h) name.

#include "Model/CloudPrefix.h"
#include "Model/ImportError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <optional>

class Column;
class CustomField;
class Issue;
class ZuvoComment;

template <>
Issue *CloudPrefix<Issue>::updateWithLightDictionary(const QJsonObject &dictionary,
                                                     ManagedObjectContext &context) const;
template <>
Issue *ServerPrefix<Issue>::updateWithLightDictionary(const QJsonObject &dictionary,
                                                      ManagedObjectContext &context) const;
