#pragma once

#include <atomic>
#include <memory>

namespace pavexa {

// The cancel of one piece of work: every copy shares one flag, so whoever started the work can
// end it from any thread without touching work that others started.
class CancelToken {
  public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { flag_->store(true); }
    bool cancelled() const { return flag_->load(); }

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace pavexa
