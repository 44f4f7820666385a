// The run's environment in a web page: the inputs are the files the score
// keeper chose, read in slices from a Web Worker; the report and standard
// error go back to the page. The page's script (web/worker.js) provides the
// functions declared in browser_env.cc; nothing else of the run is in
// JavaScript.
#pragma once

#include <string>
#include <vector>

#include "run.h"

namespace tarnquill {

class browser_env final : public run_env {
 public:
  // The inputs by the names the page shows, in the order given.
  explicit browser_env(std::vector<std::string> names);

  std::unique_ptr<byte_source> open_input(const std::string& name) override;
  std::unique_ptr<byte_sink> open_report(const std::string& name) override;
  byte_sink& standard_output() override { return out_; }
  byte_sink& standard_error() override { return err_; }
  // The page passes one File object once for each time it is listed.
  std::string file_identity(const std::string& name) override;
  // The report is a download: a summary of the same name is not written over.
  std::string report_identity(const std::string& /*name*/) override { return {}; }

 private:
  class page_sink final : public byte_sink {
   public:
    explicit page_sink(int stream) : stream_(stream) {}
    bool write(std::string_view bytes) override;
    bool close() override { return true; }

   private:
    int stream_;
  };

  std::vector<std::string> names_;
  page_sink out_{1};
  page_sink err_{2};
};

}  // namespace tarnquill
