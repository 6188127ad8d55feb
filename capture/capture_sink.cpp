// The one place that turns the options into a sink.
#include "capture/capture_sink.h"

std::unique_ptr<CaptureSink> MakeCaptureSink(const CaptureOptions& options) {
    if (options.renderOnly) return MakeNullSink();
    if (options.format == VideoFormat::Picture) return MakePictureSink(options);
    if (options.format != VideoFormat::None) return MakeVideoSink(options);
    return MakeDirectorySink(options);
}
