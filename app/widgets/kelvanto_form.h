#pragma once
// A form: the fields whose checks run together when the form is validated. After the first
// validation a form may switch to checking each field again on every change (autovalidate).

#include <vector>

namespace kelvanto {

class FormField {
public:
    virtual ~FormField() = default;
    // Runs the field's check and shows its message; true when the field is acceptable.
    virtual bool validate() = 0;
};

class KelvantoForm {
public:
    void addField(FormField& field);
    void removeField(FormField& field);

    // Runs every field's check (all of them, so that every message shows); true when none failed.
    bool validate();

    // From now on each field checks itself again whenever its text changes.
    void setAutovalidate(bool autovalidate) { autovalidate_ = autovalidate; }
    bool autovalidate() const { return autovalidate_; }

    // Called by a field after the user changed it.
    void fieldChanged(FormField& field);

private:
    std::vector<FormField*> fields_;
    bool autovalidate_ = false;
};

}  // namespace kelvanto
