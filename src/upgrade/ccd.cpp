/*
 * Keys the disks by case-folded label, so "ROCK 1" finds the disk added as "Rock 1".
 */
#include "upgrade/ccd.h"

const cCD *CDCollection::find(const QString &label) const
{
    const auto it = byLabel_.constFind(label.toCaseFolded());
    return it == byLabel_.constEnd() ? nullptr : &it.value();
}

void CDCollection::add(const cCD &cd)
{
    byLabel_.insert(cd.Label.toCaseFolded(), cd);
}
