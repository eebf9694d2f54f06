#include "vx/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "text/CharClass.h"
#include "text/FontInternal.h"
#include "text/Utf8.h"

namespace vx {

namespace {

// Widths are sums of doubles computed along different paths; this much
// excess still fits.
constexpr double kFitEpsilon = 1e-6;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr char32_t kEllipsis = 0x2026;

double limitOf(double length) { return (length > 0 && length < kUnboundedThreshold) ? length : kUnboundedLength; }

bool isTruncating(LineBreakMode mode) {
  return mode == LineBreakMode::byTruncatingHead || mode == LineBreakMode::byTruncatingTail ||
         mode == LineBreakMode::byTruncatingMiddle;
}

}  // namespace

// Builds a TextLayout in three steps: shaping (characters to glyphs in the
// run's font or a fallback, grouped into clusters that are never split),
// line planning (which clusters go on which line, with wrapping, limits and
// truncation), and placement (alignment, baselines, glyph runs).
class TextLayoutBuilder {
 public:
  TextLayoutBuilder(TextLayout& out, const TextContainer& container, const TextAttributes& defaults)
      : out_(out),
        width_(limitOf(container.size.width)),
        height_(limitOf(container.size.height)),
        maxLines_(container.maximumNumberOfLines > 0 ? static_cast<std::size_t>(container.maximumNumberOfLines)
                                                     : kNone),
        lastLineMode_(container.lineBreakMode),
        defaultFont_(defaults.font ? *defaults.font : Font::systemFont(12)),
        defaultColor_(defaults.foregroundColor ? *defaults.foregroundColor : Color::black()),
        defaultStyle_(defaults.paragraphStyle ? *defaults.paragraphStyle : ParagraphStyle{}) {}

  void build() {
    if (out_.text_.empty()) return;
    prepareRuns();
    shape();
    planLines();
    place();
  }

 private:
  // One decoded character and the glyph chosen for it.
  struct Char {
    text::DecodedChar decoded;
    std::size_t run = 0;
    GlyphId glyph = 0;
    double advance = 0;
    std::uint16_t font = 0;  // index into fonts_
    bool visible = true;
  };
  // Characters that stay together on a line.
  struct Cluster {
    std::size_t firstChar = 0, endChar = 0;
    double advance = 0;
    char32_t base = 0;
    bool space = false;
    bool hardBreak = false;
  };
  struct Paragraph {
    std::size_t from = 0, to = 0;  // clusters, the break excluded
    ParagraphStyle style;
  };
  // What one line shows: clusters [aFrom, aTo), then "…" when present, then
  // clusters [bFrom, bTo).
  struct LinePlan {
    std::size_t paragraph = 0;
    std::size_t aFrom = 0, aTo = 0, bFrom = 0, bTo = 0;
    bool ellipsis = false;
    std::size_t ellipsisRun = 0;
    double usedWidth = 0;
    bool truncated = false;
    std::size_t emptyRun = 0;  // run whose font sizes an empty line
    double ascent = 0, descent = 0, leading = 0;
    double height() const { return ascent + descent + leading; }
  };
  struct Shaped {
    GlyphId glyph = 0;
    double advance = 0;
    std::uint16_t font = 0;
  };

  // ----- shaping -----

  void prepareRuns() {
    const auto& runs = out_.text_.runs();
    runFont_.reserve(runs.size());
    effective_.reserve(runs.size());
    for (const auto& run : runs) {
      TextAttributes a = run.attributes;
      if (!a.font) a.font = defaultFont_;
      if (!a.foregroundColor) a.foregroundColor = defaultColor_;
      runFont_.push_back(fontIndex(*a.font));
      effective_.push_back(std::move(a));
    }
    chains_.resize(runs.size());
  }

  std::uint16_t fontIndex(const Font& f) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      if (fonts_[i] == f) return static_cast<std::uint16_t>(i);
    }
    fonts_.push_back(f);
    return static_cast<std::uint16_t>(fonts_.size() - 1);
  }

  // The run's font, then the system font of its weight, then the regular
  // system font: the fonts tried for a character, without repeats of a face.
  const std::vector<std::uint16_t>& chain(std::size_t run) {
    auto& c = chains_[run];
    if (!c.empty()) return c;
    const Font& primary = fonts_[runFont_[run]];
    c.push_back(runFont_[run]);
    for (const Font& f : {Font::systemFont(primary.pointSize(), FontAccess::weight(primary)),
                          Font::systemFont(primary.pointSize())}) {
      const text::FontFace* face = &FontAccess::face(f);
      const bool seen = std::any_of(c.begin(), c.end(), [&](std::uint16_t i) {
        return &FontAccess::face(fonts_[i]) == face;
      });
      if (!seen) c.push_back(fontIndex(f));
    }
    return c;
  }

  // Glyph of `ch` in the first font of the chain that has it; when none
  // has, the primary font's missing-glyph box.
  Shaped shapeChar(char32_t ch, std::size_t run) {
    const auto& fonts = chain(run);
    Shaped primary;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      const Font& f = fonts_[fonts[i]];
      GlyphId g = 0;
      std::int32_t units = 0;
      FontAccess::face(f).map(&ch, 1, &g, &units);
      Shaped s{g, units * FontAccess::scale(f), fonts[i]};
      if (g != 0) return s;
      if (i == 0) primary = s;
    }
    return primary;
  }

  void shape() {
    const auto decoded = text::decodeUtf8(out_.text_.string());
    const auto& runs = out_.text_.runs();
    chars_.reserve(decoded.size());
    std::size_t run = 0;
    for (const auto& d : decoded) {
      while (run + 1 < runs.size() && d.offset >= runs[run].range.end()) ++run;
      Char c;
      c.decoded = d;
      c.run = run;
      const char32_t cp = d.codePoint;
      if (cp == U'\t') {
        // Tabs take the room of a space rather than jumping to tab stops.
        const Shaped s = shapeChar(U' ', run);
        c.glyph = s.glyph;
        c.advance = s.advance;
        c.font = s.font;
      } else if (text::isInvisible(cp)) {
        c.visible = false;
        c.font = runFont_[run];
      } else {
        const Shaped s = shapeChar(cp, run);
        c.glyph = s.glyph;
        c.advance = s.advance;
        c.font = s.font;
      }
      chars_.push_back(c);
    }
    buildClusters();
  }

  void buildClusters() {
    bool joinNext = false;
    for (std::size_t i = 0; i < chars_.size(); ++i) {
      const char32_t cp = chars_[i].decoded.codePoint;
      const bool crlf = cp == U'\n' && i > 0 && chars_[i - 1].decoded.codePoint == U'\r';
      const bool joins = !clusters_.empty() && !clusters_.back().hardBreak &&
                         (joinNext || (text::isClusterExtender(cp) && !text::isHardBreak(cp)));
      if (crlf || joins) {
        Cluster& last = clusters_.back();
        last.endChar = i + 1;
        last.advance += chars_[i].advance;
      } else {
        Cluster c;
        c.firstChar = i;
        c.endChar = i + 1;
        c.advance = chars_[i].advance;
        c.base = cp;
        c.space = text::isBreakingSpace(cp);
        c.hardBreak = text::isHardBreak(cp);
        clusters_.push_back(c);
      }
      joinNext = cp == 0x200D;
    }
    // lastContent_: one past the last cluster that is not a line break, to
    // tell whether anything visible remains after a cut.
    lastContent_ = 0;
    for (std::size_t i = clusters_.size(); i > 0; --i) {
      if (!clusters_[i - 1].hardBreak) {
        lastContent_ = i;
        break;
      }
    }
  }

  // ----- line planning -----

  // A line may end after cluster i (word wrapping).
  bool breakAfter(std::size_t i) const {
    if (i + 1 >= clusters_.size()) return true;
    const char32_t a = clusters_[i].base;
    const char32_t b = clusters_[i + 1].base;
    if (clusters_[i].space) return !clusters_[i + 1].space;
    if (clusters_[i + 1].space) return false;
    if (text::isNoBreakBefore(b) || text::isNoBreakAfter(a)) return false;
    if (text::isIdeographic(a) || text::isIdeographic(b)) return true;
    return text::isHyphen(a) && i > 0 && text::isWordCharacter(clusters_[i - 1].base) && text::isWordCharacter(b);
  }

  double widthOf(std::size_t from, std::size_t to) const {
    double w = 0;
    for (std::size_t i = from; i < to; ++i) w += clusters_[i].advance;
    return w;
  }

  std::size_t runOfCluster(std::size_t i) const { return chars_[clusters_[i].firstChar].run; }

  // End (exclusive) of the line starting at `from` within [from, to).
  std::size_t wrap(std::size_t from, std::size_t to, bool byChar) const {
    double x = 0;
    std::size_t lastBreak = kNone;
    for (std::size_t i = from; i < to; ++i) {
      const Cluster& c = clusters_[i];
      if (!c.space && i > from && x + c.advance > width_ + kFitEpsilon) {
        if (!byChar && lastBreak != kNone) return lastBreak + 1;
        return i;  // no break opportunity: break the word between characters
      }
      x += c.advance;
      if (breakAfter(i)) lastBreak = i;
    }
    return to;
  }

  LinePlan plainLine(std::size_t paragraph, std::size_t from, std::size_t to, bool softWrapped) const {
    LinePlan p;
    p.paragraph = paragraph;
    p.aFrom = from;
    p.aTo = to;
    std::size_t usedEnd = to;
    if (softWrapped) {
      while (usedEnd > from && clusters_[usedEnd - 1].space) --usedEnd;
    }
    p.usedWidth = widthOf(from, usedEnd);
    return p;
  }

  double ellipsisWidth(std::size_t run) { return shapeChar(kEllipsis, run).advance; }

  // The clusters [from, to) on one line no wider than the container, cut
  // and marked with "…" as `mode` says. `forced`: text after `to` is cut
  // too, so the line shows "…" even when [from, to) would fit.
  LinePlan truncatedLine(std::size_t paragraph, std::size_t from, std::size_t to, LineBreakMode mode, bool forced) {
    LinePlan p;
    p.paragraph = paragraph;
    const double natural = widthOf(from, to);
    if (!forced && natural <= width_ + kFitEpsilon) return plainLine(paragraph, from, to, false);
    p.ellipsis = true;
    p.truncated = true;
    const std::size_t edgeRun = runOfCluster(std::min(from, clusters_.size() - 1));
    if (forced && natural + ellipsisWidth(edgeRun) <= width_ + kFitEpsilon) {
      mode = LineBreakMode::byTruncatingTail;  // all of it fits; the cut text is after it
    }
    double used = 0;
    if (mode == LineBreakMode::byTruncatingHead) {
      std::size_t m = to;
      while (m > from && used + clusters_[m - 1].advance + ellipsisWidth(runOfCluster(m - 1)) <= width_ + kFitEpsilon) {
        used += clusters_[--m].advance;
      }
      while (m < to && clusters_[m].space) used -= clusters_[m++].advance;
      p.aFrom = p.aTo = from;
      p.bFrom = m;
      p.bTo = to;
      p.ellipsisRun = m < to ? runOfCluster(m) : edgeRun;
    } else if (mode == LineBreakMode::byTruncatingMiddle) {
      const double room = width_ - ellipsisWidth(edgeRun);
      std::size_t k = from;
      while (k < to && used + clusters_[k].advance <= room / 2 + kFitEpsilon) used += clusters_[k++].advance;
      std::size_t m = to;
      while (m > k && used + clusters_[m - 1].advance <= room + kFitEpsilon) used += clusters_[--m].advance;
      while (k > from && clusters_[k - 1].space) used -= clusters_[--k].advance;
      while (m < to && clusters_[m].space) used -= clusters_[m++].advance;
      p.aFrom = from;
      p.aTo = k;
      p.bFrom = m;
      p.bTo = to;
      p.ellipsisRun = k > from ? runOfCluster(k - 1) : edgeRun;
    } else {
      std::size_t k = from;
      while (k < to && used + clusters_[k].advance + ellipsisWidth(runOfCluster(k)) <= width_ + kFitEpsilon) {
        used += clusters_[k++].advance;
      }
      while (k > from && clusters_[k - 1].space) used -= clusters_[--k].advance;
      p.aFrom = from;
      p.aTo = k;
      p.bFrom = p.bTo = to;
      p.ellipsisRun = k > from ? runOfCluster(k - 1) : edgeRun;
    }
    p.usedWidth = used + ellipsisWidth(p.ellipsisRun);
    return p;
  }

  LinePlan clippedLine(std::size_t paragraph, std::size_t from, std::size_t to) const {
    LinePlan p;
    p.paragraph = paragraph;
    p.aFrom = from;
    double x = 0;
    std::size_t k = from;
    while (k < to && x < width_) x += clusters_[k++].advance;
    p.aTo = k;
    p.usedWidth = std::min(x, width_);
    p.truncated = k < to || x > width_ + kFitEpsilon;
    return p;
  }

  // Line height from every font on the line (each font counted once).
  void measure(LinePlan& p) {
    used_.assign(fonts_.size(), false);
    bool any = false;
    auto mark = [&](std::uint16_t font) {
      used_[font] = true;
      any = true;
    };
    for (const auto& [from, to] : {std::pair{p.aFrom, p.aTo}, std::pair{p.bFrom, p.bTo}}) {
      if (to > from) {
        for (std::size_t c = clusters_[from].firstChar; c < clusters_[to - 1].endChar; ++c) mark(chars_[c].font);
      }
    }
    if (p.ellipsis) mark(shapeChar(kEllipsis, p.ellipsisRun).font);
    if (!any) mark(runFont_[p.emptyRun]);
    p.ascent = p.descent = p.leading = 0;
    for (std::size_t i = 0; i < used_.size(); ++i) {
      if (!used_[i]) continue;
      p.ascent = std::max(p.ascent, fonts_[i].ascender());
      p.descent = std::max(p.descent, -fonts_[i].descender());
      p.leading = std::max(p.leading, fonts_[i].leading());
    }
  }

  const ParagraphStyle& styleAt(std::size_t cluster) const {
    const std::size_t run = runOfCluster(std::min(cluster, clusters_.size() - 1));
    const auto& style = out_.text_.runs()[run].attributes.paragraphStyle;
    return style ? *style : defaultStyle_;
  }

  void splitParagraphs() {
    std::size_t start = 0;
    for (std::size_t i = 0; i < clusters_.size(); ++i) {
      if (!clusters_[i].hardBreak) continue;
      paragraphs_.push_back({start, i, styleAt(start)});
      start = i + 1;
    }
    // The last paragraph; empty when the text ends with a line break, which
    // gives the text an empty last line, as on the phone.
    paragraphs_.push_back({start, clusters_.size(), styleAt(start)});
  }

  // Adds a line unless the height is used up. False once no more lines fit.
  bool accept(LinePlan p) {
    measure(p);
    if (!plans_.empty()) {
      const double top = bottom_ + paragraphs_[plans_.back().paragraph].style.lineSpacing;
      if (top + p.height() > height_ + kFitEpsilon) return false;
      bottom_ = top + p.height();
    } else {
      bottom_ = p.height();
    }
    plans_.push_back(p);
    return plans_.size() != maxLines_;
  }

  // Something visible follows the clusters before `end`.
  bool contentAfter(std::size_t end) const { return end < lastContent_; }

  void planLines() {
    splitParagraphs();
    bool stopped = false;
    std::size_t shownEnd = 0;  // clusters before this were placed on lines
    for (std::size_t pi = 0; pi < paragraphs_.size() && !stopped; ++pi) {
      const Paragraph& para = paragraphs_[pi];
      const LineBreakMode mode = para.style.lineBreakMode;
      if (para.from == para.to) {
        LinePlan p = plainLine(pi, para.from, para.to, false);
        p.emptyRun = runOfCluster(para.from < clusters_.size() ? para.from : clusters_.size() - 1);
        stopped = !accept(p);
        if (plans_.back().paragraph == pi) shownEnd = para.to + 1;
        continue;
      }
      if (mode == LineBreakMode::byClipping || isTruncating(mode)) {
        LinePlan p = mode == LineBreakMode::byClipping ? clippedLine(pi, para.from, para.to)
                                                       : truncatedLine(pi, para.from, para.to, mode, false);
        stopped = !accept(p);
        if (plans_.back().paragraph == pi) shownEnd = para.to + 1;
        continue;
      }
      std::size_t s = para.from;
      while (s < para.to) {
        const std::size_t e = wrap(s, para.to, mode == LineBreakMode::byCharWrapping);
        const std::size_t before = plans_.size();
        stopped = !accept(plainLine(pi, s, e, e < para.to));
        if (plans_.size() > before) shownEnd = e == para.to ? e + 1 : e;
        if (stopped) break;
        s = e;
      }
    }
    if (stopped && contentAfter(shownEnd)) cutAfterLastLine();
    for (const LinePlan& p : plans_) out_.truncated_ = out_.truncated_ || p.truncated;
  }

  // The limits hid text after the last line: with a truncating mode the
  // last line is laid out again from its start to its paragraph's end,
  // shortened with "…".
  void cutAfterLastLine() {
    out_.truncated_ = true;
    if (!isTruncating(lastLineMode_)) return;
    LinePlan& last = plans_.back();
    const Paragraph& para = paragraphs_[last.paragraph];
    const std::size_t start = last.aTo > last.aFrom ? last.aFrom : para.from;
    const std::size_t emptyRun = last.emptyRun;
    last = truncatedLine(last.paragraph, std::min(start, para.to), para.to, lastLineMode_, true);
    last.emptyRun = emptyRun;
    measure(last);
  }

  // ----- placement -----

  void place() {
    double maxUsed = 0;
    for (const LinePlan& p : plans_) maxUsed = std::max(maxUsed, p.usedWidth);
    const double alignWidth = width_ < kUnboundedLength ? width_ : maxUsed;

    double top = 0;
    for (std::size_t li = 0; li < plans_.size(); ++li) {
      const LinePlan& p = plans_[li];
      const ParagraphStyle& style = paragraphs_[p.paragraph].style;
      if (li > 0) top += paragraphs_[plans_[li - 1].paragraph].style.lineSpacing;
      double x0 = 0;
      if (style.alignment == TextAlignment::center) x0 = (alignWidth - p.usedWidth) / 2;
      if (style.alignment == TextAlignment::right) x0 = alignWidth - p.usedWidth;

      LineFragment line;
      line.rect = {x0, top, p.usedWidth, p.height()};
      line.baseline = top + p.ascent;
      line.ascent = p.ascent;
      line.descent = p.descent;
      line.leading = p.leading;
      line.truncated = p.truncated;
      line.textRange = textRangeOf(p);

      double x = x0;
      addClusters(line, p.aFrom, p.aTo, x);
      if (p.ellipsis) addEllipsis(line, p.ellipsisRun, cutOffset(p, line.textRange), x);
      addClusters(line, p.bFrom, p.bTo, x);
      out_.lines_.push_back(std::move(line));
      top += p.height();
    }
    out_.size_ = {maxUsed, top};
  }

  Range textRangeOf(const LinePlan& p) const {
    const bool hasA = p.aTo > p.aFrom, hasB = p.bTo > p.bFrom;
    if (!hasA && !hasB) {
      const std::size_t at =
          p.aFrom < clusters_.size() ? chars_[clusters_[p.aFrom].firstChar].decoded.offset : out_.text_.length();
      return {at, 0};
    }
    const Cluster& first = clusters_[hasA ? p.aFrom : p.bFrom];
    const Cluster& last = clusters_[hasB ? p.bTo - 1 : p.aTo - 1];
    const auto& end = chars_[last.endChar - 1].decoded;
    const std::size_t start = chars_[first.firstChar].decoded.offset;
    return {start, end.offset + end.length - start};
  }

  GlyphRun& runFor(LineFragment& line, std::size_t attributeRun, std::uint16_t font, bool ellipsis, double x) {
    if (!line.runs.empty() && !ellipsis && lastRunFont_ == font) {
      GlyphRun& last = line.runs.back();
      if (last.attributeRun == attributeRun && !last.isEllipsis) return last;
    }
    GlyphRun r{fonts_[font], effective_[attributeRun], attributeRun, {}, ellipsis, x, 0, {}};
    line.runs.push_back(std::move(r));
    lastRunFont_ = font;
    return line.runs.back();
  }

  void addClusters(LineFragment& line, std::size_t from, std::size_t to, double& x) {
    for (std::size_t ci = from; ci < to; ++ci) {
      for (std::size_t i = clusters_[ci].firstChar; i < clusters_[ci].endChar; ++i) {
        const Char& c = chars_[i];
        if (c.visible) {
          GlyphRun& run = runFor(line, c.run, c.font, false, x);
          run.glyphs.push_back({c.glyph, x, c.advance, c.decoded.offset});
          run.width += c.advance;
          const std::size_t end = c.decoded.offset + c.decoded.length;
          if (run.textRange.length == 0) run.textRange.location = c.decoded.offset;
          run.textRange.length = end - run.textRange.location;
        }
        x += c.advance;
      }
    }
  }

  // Byte offset where a truncated line's text is cut (where "…" stands).
  std::size_t cutOffset(const LinePlan& p, const Range& shown) const {
    if (p.aTo > p.aFrom) {
      const auto& last = chars_[clusters_[p.aTo - 1].endChar - 1].decoded;
      return last.offset + last.length;
    }
    if (p.bTo > p.bFrom) return chars_[clusters_[p.bFrom].firstChar].decoded.offset;
    return shown.location;
  }

  void addEllipsis(LineFragment& line, std::size_t attributeRun, std::size_t at, double& x) {
    const Shaped s = shapeChar(kEllipsis, attributeRun);
    GlyphRun& run = runFor(line, attributeRun, s.font, true, x);
    run.textRange = {at, 0};
    run.glyphs.push_back({s.glyph, x, s.advance, at});
    run.width = s.advance;
    x += s.advance;
  }

  TextLayout& out_;
  const double width_;
  const double height_;
  const std::size_t maxLines_;
  const LineBreakMode lastLineMode_;
  const Font defaultFont_;
  const Color defaultColor_;
  const ParagraphStyle defaultStyle_;

  std::vector<Font> fonts_;
  std::vector<std::uint16_t> runFont_;
  std::vector<TextAttributes> effective_;
  std::vector<std::vector<std::uint16_t>> chains_;
  std::vector<Char> chars_;
  std::vector<Cluster> clusters_;
  std::size_t lastContent_ = 0;
  std::vector<Paragraph> paragraphs_;
  std::vector<LinePlan> plans_;
  double bottom_ = 0;
  std::vector<bool> used_;        // scratch of measure()
  std::uint16_t lastRunFont_ = 0;  // font index of the last glyph run made
};

TextLayout TextLayout::make(const AttributedString& text, const TextContainer& container,
                            const TextAttributes& defaults) {
  TextLayout layout;
  layout.text_ = text;
  TextLayoutBuilder(layout, container, defaults).build();
  return layout;
}

TextLayout TextLayout::make(std::string_view text, const Font& font, const TextContainer& container,
                            const ParagraphStyle& style) {
  TextAttributes attributes;
  attributes.font = font;
  attributes.paragraphStyle = style;
  return make(AttributedString(std::string(text), attributes), container);
}

std::optional<TextLayout::Hit> TextLayout::hitTest(Point point) const {
  for (std::size_t li = 0; li < lines_.size(); ++li) {
    const LineFragment& line = lines_[li];
    // A line owns the spacing below it, so a tap between lines still lands.
    const double bottom = li + 1 < lines_.size() ? lines_[li + 1].rect.minY() : line.rect.maxY();
    if (point.y < line.rect.minY() || point.y >= bottom) continue;
    for (const GlyphRun& run : line.runs) {
      if (run.isEllipsis || point.x < run.x || point.x >= run.x + run.width) continue;
      for (const PositionedGlyph& g : run.glyphs) {
        if (point.x >= g.x && point.x < g.x + g.advance) {
          return Hit{g.textOffset, run.attributeRun, text_.runs()[run.attributeRun].range};
        }
      }
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<TextLayout::LinkHit> TextLayout::linkAt(Point point) const {
  const auto hit = hitTest(point);
  if (!hit) return std::nullopt;
  const auto& runs = text_.runs();
  const std::string& link = runs[hit->attributeRun].attributes.link;
  if (link.empty()) return std::nullopt;
  std::size_t first = hit->attributeRun, last = hit->attributeRun;
  while (first > 0 && runs[first - 1].attributes.link == link) --first;
  while (last + 1 < runs.size() && runs[last + 1].attributes.link == link) ++last;
  return LinkHit{runs[first].range.unionWith(runs[last].range), link};
}

double textWidth(std::string_view text, const Font& font) {
  return TextLayout::make(text, font, TextContainer{}).size().width;
}

Size textBoundingSize(std::string_view text, const Font& font, Size constraint, const ParagraphStyle& style) {
  TextContainer container;
  container.size = constraint;
  return TextLayout::make(text, font, container, style).size();
}

}  // namespace vx
