#include "vx/sys/Transliterator.h"

#include <unicode/translit.h>

#include <mutex>

#include "IcuSupport.h"

namespace vx {
namespace {

constexpr const char* kMandarinToLatin = "Han-Latin";
constexpr const char* kStripDiacritics = "NFD; [:Nonspacing Mark:] Remove; NFC";

}  // namespace

// ICU transliterators keep state while they work, so each use is serialised.
class Transliterator::Impl {
 public:
  explicit Impl(std::unique_ptr<icu::Transliterator> t) : transform(std::move(t)) {}

  std::string run(std::string_view text) {
    icu::UnicodeString buffer = icusupport::toUnicode(text);
    {
      std::lock_guard lock(mutex);
      transform->transliterate(buffer);
    }
    return icusupport::toUtf8(buffer);
  }

  std::mutex mutex;
  std::unique_ptr<icu::Transliterator> transform;
};

Transliterator::Transliterator(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
Transliterator::~Transliterator() = default;
Transliterator::Transliterator(const Transliterator&) = default;
Transliterator& Transliterator::operator=(const Transliterator&) = default;

std::optional<Transliterator> Transliterator::withId(std::string_view id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(
      icu::Transliterator::createInstance(icusupport::toUnicode(id), UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !t) return std::nullopt;
  return Transliterator(std::make_shared<Impl>(std::move(t)));
}

std::string Transliterator::transliterate(std::string_view text) const { return impl_->run(text); }

namespace {

// Building the Mandarin transform loads its whole reading table, so the two
// common transforms are made once and shared.
const std::optional<Transliterator>& shared(const char* id) {
  static const std::optional<Transliterator> mandarin = Transliterator::withId(kMandarinToLatin);
  static const std::optional<Transliterator> strip = Transliterator::withId(kStripDiacritics);
  return id == kMandarinToLatin ? mandarin : strip;
}

}  // namespace

std::string Transliterator::stripDiacritics(std::string_view text) {
  const auto& strip = shared(kStripDiacritics);
  return strip ? strip->transliterate(text) : std::string(text);
}

std::string Transliterator::mandarinToLatin(std::string_view text, bool withToneMarks) {
  const auto& mandarin = shared(kMandarinToLatin);
  std::string latin = mandarin ? mandarin->transliterate(text) : std::string(text);
  return withToneMarks ? latin : stripDiacritics(latin);
}

}  // namespace vx
