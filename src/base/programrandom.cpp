/*
 * Creates one generator on first use, seeded from the system generator, and re-seeds that same
 * instance on request.
 */
#include "base/programrandom.h"

namespace gd {

QRandomGenerator& programRandom()
{
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return generator;
}

void reseedProgramRandom()
{
    programRandom().seed(QRandomGenerator::system()->generate());
}

} // namespace gd
