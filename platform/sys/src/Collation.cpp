#include "vx/sys/Collation.h"

#include <unicode/alphaindex.h>
#include <unicode/coll.h>

#include <map>
#include <mutex>

#include "IcuSupport.h"

namespace vx {
namespace {

std::unique_ptr<icu::Collator> makeCollator(const Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icusupport::toIcuLocale(locale), status));
  if (U_FAILURE(status)) collator.reset();
  return collator;
}

int compareWith(const icu::Collator* collator, std::string_view a, std::string_view b) {
  if (!collator) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      collator->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                            icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

constexpr const char* kOtherSectionTitle = "#";

}  // namespace

// Collators are not changed after creation; ICU allows comparing with one
// from several threads at once.
class Collator::Impl {
 public:
  std::unique_ptr<icu::Collator> collator;
};

Collator::Collator(const Locale& locale) {
  auto impl = std::make_shared<Impl>();
  impl->collator = makeCollator(locale);
  impl_ = std::move(impl);
}

Collator::~Collator() = default;
Collator::Collator(const Collator&) = default;
Collator& Collator::operator=(const Collator&) = default;

int Collator::compare(std::string_view a, std::string_view b) const {
  return compareWith(impl_->collator.get(), a, b);
}

// The index built once per locale: ICU's buckets folded to the titles the
// index shows, with every bucket that is not a letter of some script going
// to "#". The immutable index is safe to query from several threads.
class IndexedCollation::Impl {
 public:
  explicit Impl(const Locale& locale) {
    collator = makeCollator(locale);
    UErrorCode status = U_ZERO_ERROR;
    icu::AlphabeticIndex builder(icusupport::toIcuLocale(locale), status);
    // Latin letters are indexed in every locale, as lists mix scripts.
    builder.addLabels(icu::Locale::getEnglish(), status);
    if (U_SUCCESS(status)) index.reset(builder.buildImmutableIndex(status));
    if (U_FAILURE(status)) index.reset();
    if (index) {
      for (std::int32_t b = 0; b < index->getBucketCount(); ++b) {
        const icu::AlphabeticIndex::Bucket* bucket = index->getBucket(b);
        if (bucket && bucket->getLabelType() == U_ALPHAINDEX_NORMAL) {
          bucketSections.push_back(titles.size());
          titles.push_back(icusupport::toUtf8(bucket->getLabel()));
        } else {
          bucketSections.push_back(kNoSection);
        }
      }
    }
    otherSection = titles.size();
    titles.push_back(kOtherSectionTitle);
  }

  std::size_t sectionFor(std::string_view text) const {
    if (!index) return otherSection;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t bucket = index->getBucketIndex(icusupport::toUnicode(text), status);
    if (U_FAILURE(status) || bucket < 0 || static_cast<std::size_t>(bucket) >= bucketSections.size()) {
      return otherSection;
    }
    const std::size_t section = bucketSections[static_cast<std::size_t>(bucket)];
    return section == kNoSection ? otherSection : section;
  }

  static constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
  std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index;
  std::unique_ptr<icu::Collator> collator;
  std::vector<std::string> titles;
  std::vector<std::size_t> bucketSections;
  std::size_t otherSection = 0;
};

IndexedCollation IndexedCollation::current() { return IndexedCollation(Locale::current()); }

IndexedCollation::IndexedCollation(const Locale& locale) {
  // Building an index reads a good deal of locale data; lists ask for the
  // same locale's index again and again, so built indexes are kept.
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Impl>> built;
  std::lock_guard lock(mutex);
  auto& slot = built[locale.identifier()];
  if (!slot) slot = std::make_shared<const Impl>(locale);
  impl_ = slot;
}

IndexedCollation::~IndexedCollation() = default;
IndexedCollation::IndexedCollation(const IndexedCollation&) = default;
IndexedCollation& IndexedCollation::operator=(const IndexedCollation&) = default;

const std::vector<std::string>& IndexedCollation::sectionTitles() const noexcept { return impl_->titles; }

std::size_t IndexedCollation::sectionForString(std::string_view text) const { return impl_->sectionFor(text); }

const std::string& IndexedCollation::sectionTitleForString(std::string_view text) const {
  return impl_->titles[impl_->sectionFor(text)];
}

int IndexedCollation::compare(std::string_view a, std::string_view b) const {
  return compareWith(impl_->collator.get(), a, b);
}

}  // namespace vx
