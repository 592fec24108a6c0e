/*
 * A field's number comes from its text once the session counts the field as computed, so a text
 * left in an uncomputed field yields nothing.
 */
#include "designrecord.h"

#include "design/sweep.h"

#include <algorithm>

namespace varnesk::report {

std::optional<double> DesignRecord::value(std::string_view field) const {
    const FieldId id = page.id(field);
    if (!session.computed(id))
        return std::nullopt;
    return numberIn(fields, id, symbol);
}

bool DesignRecord::verified() const {
    const ResolvedChain* verify = page.chain("verify");
    return verify && std::ranges::any_of(verify->results(), [&](FieldId id) { return session.computed(id); });
}

} // namespace varnesk::report
