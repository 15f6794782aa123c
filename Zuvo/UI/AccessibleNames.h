#pragma once

#include <QString>

class QLineEdit;

// Names for a screen reader that several screens give alike.
namespace AccessibleNames {

// The words of a field's visible label, without the colour and the mark of a required
// field: "Issue Type" for "Issue Type*:". `required` tells whether the mark was there.
QString labelWords(const QString &labelText, bool *required = nullptr);
// The word a required field is described with.
QString requiredText();
// Names the clear button Qt puts into a line edit that shows one.
void nameClearButton(QLineEdit *field, const QString &name);

} // namespace AccessibleNames
