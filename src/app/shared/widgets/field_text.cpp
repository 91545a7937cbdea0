/*
 * Marks the field while its text is set, then restores the earlier mark, so a nested write stays
 * unheard too.
 */
#include "shared/widgets/field_text.h"

#include <QVariant>

namespace velto {

void setProgramText(QLineEdit *field, const QString &text)
{
    const QVariant before = field->property(field_text_detail::kProgramWrites);
    field->setProperty(field_text_detail::kProgramWrites, true);
    field->setText(text);
    field->setProperty(field_text_detail::kProgramWrites, before);
}

} // namespace velto
