#pragma once
// A handle of the file layer that is closed however the code that holds it ends: by its return
// or by a fatal report. A failed open (-1) is left alone.

#include "dosfile/file_layer.h"

namespace qg {

class OpenHandle {
 public:
  OpenHandle(FileLayer& files, int handle) : files_(files), handle_(handle) {}
  ~OpenHandle() {
    if (handle_ != -1) files_.dos_close(handle_);
  }
  OpenHandle(const OpenHandle&) = delete;
  OpenHandle& operator=(const OpenHandle&) = delete;

  int get() const { return handle_; }

 private:
  FileLayer& files_;
  int handle_;
};

}  // namespace qg
