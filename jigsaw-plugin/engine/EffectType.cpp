/*
 * Maps an effect number to its short name; the table must keep EffectType's numeric order.
 */
#include "jigsaw-plugin/engine/EffectType.h"

const char* EffectShortName(int type)
{
    static const char* const kNames[kEffectTypeCount] = {"blur", "bevel", "hsl", "covr", "bc", "mblur", "opac"};
    if (type < 0 || type >= kEffectTypeCount) {
        return nullptr;
    }
    return kNames[type];
}
