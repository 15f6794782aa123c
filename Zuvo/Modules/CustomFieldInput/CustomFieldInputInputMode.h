#pragma once

// Whether a field editor edits its value as tokens or in a date picker, and which parts
// of a date the picker shows.
struct CustomFieldInputInputMode
{
    enum class Kind { tokenField, dateField };
    // The date picker's elements, as flags.
    enum Element { hourMinute = 0x000c, yearMonthDay = 0x00e0 };

    static CustomFieldInputInputMode tokenField() { return { Kind::tokenField, 0 }; }
    static CustomFieldInputInputMode dateField(int elements) { return { Kind::dateField, elements }; }

    Kind kind = Kind::tokenField;
    int elements = 0;

    bool showsTime() const { return (elements & hourMinute) != 0; }
    bool operator==(const CustomFieldInputInputMode &) const = default;
};
