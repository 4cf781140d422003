// gst_report.h: the words of a pipeline's trouble: GStreamer's errors with the detail that
// names their cause, and what a pipeline that does not move is waiting for.
#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

namespace sim {

// Calls visit for each element the iterator gives, then frees the iterator.
template <typename Visit>
void each_element_of(GstIterator *it, Visit visit) {
  GValue item = G_VALUE_INIT;
  bool more = true;
  while (more) {
    switch (gst_iterator_next(it, &item)) {
      case GST_ITERATOR_OK:
        visit(GST_ELEMENT(g_value_get_object(&item)));
        g_value_reset(&item);
        break;
      case GST_ITERATOR_RESYNC:
        gst_iterator_resync(it);
        break;
      default:
        more = false;
    }
  }
  g_value_unset(&item);
  gst_iterator_free(it);
}

// "GStreamer: <message> (from <element>: <detail>)" for an error message of the bus. detail is
// the part of GStreamer's debug text that names the cause (a file, a missing plug-in, the
// reason a stream stopped). videoIn is the pad the source's video must reach: when it never got
// a link, the source had no video stream, and the text says so first.
std::string gst_error_text(GstMessage *error, GstPad *videoIn);

// The elements of pipeline that have not reached state, with the state change they are in and
// their location when they have one: "filesrc0 (location /tmp/f) from READY to PAUSED".
std::string gst_waiting_for(GstElement *pipeline, GstState state);

// The locations of the pipeline's elements that name a FIFO: a reader stuck in open() on one
// of them lets go when a writer comes and goes.
std::vector<std::string> gst_fifo_locations(GstElement *pipeline);

}  // namespace sim
