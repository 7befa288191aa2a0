/*
 * Keeps a list of unowned field pointers, so each field must leave it before being destroyed.
 */
#include "widgets/kelvanto_form.h"

#include <algorithm>

namespace kelvanto {

void KelvantoForm::addField(FormField& field)
{
    if (std::find(fields_.begin(), fields_.end(), &field) == fields_.end())
        fields_.push_back(&field);
}

void KelvantoForm::removeField(FormField& field)
{
    std::erase(fields_, &field);
}

bool KelvantoForm::validate()
{
    bool allAcceptable = true;
    // The field's check stands left of &&, so an earlier failure can't short-circuit it.
    for (auto* field : fields_)
        allAcceptable = field->validate() && allAcceptable;
    return allAcceptable;
}

void KelvantoForm::fieldChanged(FormField& field)
{
    if (autovalidate_)
        field.validate();
}

}  // namespace kelvanto
