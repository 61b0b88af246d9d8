/*
 * finished is emitted only on the first call.
 */
#include "TransferJob.h"

void TransferJob::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    Q_EMIT finished();
}
