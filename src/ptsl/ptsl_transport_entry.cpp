// The entry of libVeltoPtsl, looked up by name when the App library opens
// it (core/daw/ptsl/ptsl_transport.h).

#include "ptsl_channel.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT velto::PtslTransport *veltoOpenPtslTransport(int interfaceVersion,
                                                                     const velto::PtslTransport::Settings *settings)
{
    if (interfaceVersion != velto::kPtslTransportInterface || !settings || !settings->worker)
        return nullptr;
    return new velto::PtslChannel(*settings);
}
