#include "xml/xmlreader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "xml/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xml {

// The tag scanner behind Parse. Its cursor only moves forward, every search is bounded by the
// end of the text, and the line number is the count of line feeds the cursor has passed.
class XmlReader {
 public:
  XmlReader(XmlDocument& document, const char* data, std::size_t size, bool assumeUtf8);
  bool run();

 private:
  bool readDocument();
  enum class Token { End, Error, Declaration, Doctype, CommentOrCData, Skipped, Open, Complete, Closing };

  Token readToken(XmlNode& node);
  Token readContent(XmlNode& node);
  bool readAttributes(const char* p, const char* end, XmlAttributes& out);
  bool readChildren(XmlNode& root);

  void moveTo(const char* pos);
  const char* find(const char* from, char c) const;
  template <bool Track>
  const char* scanTo(const char* from, const char* end, char stop, unsigned& seen) const;
  const char* findGt(const char* from);
  template <class String>
  bool convertName(std::string_view raw, unsigned seen, String& out);
  template <class String>
  void storeBody(std::string_view raw, String& out);
  template <class String>
  void storeText(std::string_view raw, unsigned seen, String& out);
  template <class String>
  bool convert(std::string_view utf8, String& out);
  // In a UTF-8 document, converts into buffer and points text at the result; else leaves text.
  bool convertInPlace(std::string_view& text, std::string& buffer);
  void fail(XmlError code) { m_doc.error = code; }

  XmlDocument& m_doc;
  const char* m_begin;
  const char* m_cur;
  const char* m_end;
  // The line is counted only when the read ends: the line feeds before this point.
  const char* m_lineAt;
  bool m_assumeUtf8;

  // Cached answer of the last search for ">": from where it searched and what it found. A run
  // of stray "<" would otherwise rescan the same text once per "<".
  const char* m_gtFrom = nullptr;
  const char* m_gtPos = nullptr;

  std::string_view m_declarationBody;
  XmlNode m_node;
  XmlAttributes m_attributes;
  // Scratch space, grown as needed and never shrunk.
  std::string m_nameBuffer;
  std::string m_valueBuffer;
  std::string m_decoded;
};

namespace {

// Line feeds in [p, end): the line number of a read is counted once, when it ends.
std::size_t countLineFeeds(const char* p, const char* end) {
  std::size_t count = 0;
#if defined(__SSE2__)
  const __m128i feeds = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    // Each byte of sums counts up to 255 matches (a match subtracts -1), then the sixteen
    // counters are added up.
    __m128i sums = _mm_setzero_si128();
    for (int i = 0; i < 255 && end - p >= 16; ++i, p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, feeds));
    }
    const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(total)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
  }
#endif
  for (; p < end; ++p) count += *p == '\n';
  return count;
}

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// What a scan passed over: bytes that need more than a copy.
constexpr unsigned kSawAmpersand = 1;  // entity references to decode
constexpr unsigned kSawHigh = 2;       // non-ASCII bytes to convert in a UTF-8 file

unsigned seenIn(char c) {
  return (c == '&' ? kSawAmpersand : 0) | (static_cast<unsigned char>(c) >= 0x80 ? kSawHigh : 0);
}

// A name runs to the first blank or to end; seen collects its non-ASCII bytes.
const char* scanName(const char* p, const char* end, unsigned& seen) {
  unsigned high = 0;
  for (; p < end && !isBlank(*p); ++p) high |= static_cast<unsigned char>(*p);
  if (high & 0x80) seen |= kSawHigh;
  return p;
}

const char* skipBlanks(const char* p, const char* end) {
  while (p < end && isBlank(*p)) ++p;
  return p;
}

bool startsWithIgnoringCase(const char* p, const char* end, std::string_view opener) {
  if (static_cast<std::size_t>(end - p) < opener.size()) return false;
  for (std::size_t i = 0; i < opener.size(); ++i) {
    char c = p[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    char o = opener[i];
    if (o >= 'A' && o <= 'Z') o = static_cast<char>(o - 'A' + 'a');
    if (c != o) return false;
  }
  return true;
}

// The five predefined references in one left-to-right pass: "&amp;lt;" gives "&lt;".
template <class String>
void decodeEntities(String& text) {
  std::size_t in = text.find('&');
  if (in == String::npos) return;
  static constexpr struct {
    std::string_view reference;
    char replacement;
  } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
  std::size_t out = in;
  while (in < text.size()) {
    if (text[in] == '&') {
      const std::string_view rest = std::string_view(text.data(), text.size()).substr(in);
      bool replaced = false;
      for (const auto& e : kEntities) {
        if (rest.substr(0, e.reference.size()) == e.reference) {
          text[out++] = e.replacement;
          in += e.reference.size();
          replaced = true;
          break;
        }
      }
      if (replaced) continue;
    }
    text[out++] = text[in++];
  }
  text.resize(out);
}

}  // namespace

XmlReader::XmlReader(XmlDocument& document, const char* data, std::size_t size, bool assumeUtf8)
    : m_doc(document),
      m_begin(data),
      m_cur(data),
      m_end(data + size),
      m_lineAt(data),
      m_assumeUtf8(assumeUtf8) {
  // Larger than any block the tree allocator keeps, so the scratch list never takes a block
  // from the trees' free lists: a tree then reuses the blocks of the last one in the order they
  // were made, and walks over it stay in address order.
  m_attributes.reserve(1024);
  // The text ends at its first NUL byte, as the text of a file always has for these programs.
  if (const void* nul = std::memchr(data, 0, size)) m_end = static_cast<const char*>(nul);
}

void XmlReader::moveTo(const char* pos) {
  m_cur = pos;
  m_lineAt = pos;
}

const char* XmlReader::find(const char* from, char c) const {
  unsigned seen = 0;
  const char* at = scanTo<false>(from, m_end, c, seen);
  return at == m_end ? nullptr : at;
}

// The first byte equal to stop in [from, end), or end; seen collects what came before it.
// Sixteen bytes are looked at in one step while that many remain in the text (bytes past end
// but inside the text may be loaded, never used).
template <bool Track>
inline __attribute__((always_inline)) const char* XmlReader::scanTo(const char* from, const char* end, char stop,
                                                                     unsigned& seen) const {
  const char* p = from;
#if defined(__SSE2__)
  const __m128i stops = _mm_set1_epi8(stop);
  while (p < end && m_end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto left = static_cast<std::size_t>(end - p);
    const unsigned inside = left >= 16 ? 0xFFFFu : (1u << left) - 1;
    const unsigned hit = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, stops))) & inside;
    if (Track) {
      const unsigned before = hit ? (hit & (0u - hit)) - 1 : inside;
      if (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')))) & before)
        seen |= kSawAmpersand;
      if (static_cast<unsigned>(_mm_movemask_epi8(bytes)) & before) seen |= kSawHigh;
    }
    if (hit) return p + __builtin_ctz(hit);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p == stop) return p;
    if (Track) seen |= seenIn(*p);
  }
  return end;
}

const char* XmlReader::findGt(const char* from) {
  if (m_gtFrom && from >= m_gtFrom && (!m_gtPos || from <= m_gtPos)) return m_gtPos;
  m_gtFrom = from;
  m_gtPos = find(from, '>');
  return m_gtPos;
}

template <class String>
bool XmlReader::convert(std::string_view utf8, String& out) {
  // Through a scratch buffer, so that the tree's strings are allocated at their final size.
  std::string_view text = utf8;
  if (!convertInPlace(text, m_valueBuffer)) return false;
  out.assign(text.data(), text.size());
  return true;
}

bool XmlReader::convertInPlace(std::string_view& text, std::string& buffer) {
  // ASCII is the same in both encodings (the text holds no NUL); callers skip what they saw
  // to be ASCII.
  if (!m_doc.utf8) return true;
  if (buffer.size() < text.size() + 8) buffer.resize(std::max(text.size() + 8, 2 * buffer.size()));
  std::size_t written = 0;
  // Everything converted lies in the text, so the conversion may look ahead up to its end.
  const bool inText = text.data() >= m_begin && text.data() + text.size() <= m_end;
  if (!Utf8ToCp1251(text, inText ? m_end : text.data() + text.size(), buffer.data(), written)) return false;
  text = std::string_view(buffer.data(), written);
  return true;
}

template <class String>
bool XmlReader::convertName(std::string_view raw, unsigned seen, String& out) {
  if (!m_doc.utf8 || !(seen & kSawHigh)) {
    out.assign(raw.data(), raw.size());
    return true;
  }
  return convert(raw, out);
}

template <class String>
void XmlReader::storeBody(std::string_view raw, String& out) {
  // Text that is not valid UTF-8 in a UTF-8 file is kept as it stands.
  if (!m_doc.utf8 || !convert(raw, out)) out.assign(raw.data(), raw.size());
}

template <class String>
void XmlReader::storeText(std::string_view raw, unsigned seen, String& out) {
  if (m_doc.utf8 && (seen & kSawHigh)) storeBody(raw, out);
  else out.assign(raw.data(), raw.size());
}

bool XmlReader::readAttributes(const char* p, const char* end, XmlAttributes& out) {
  out.clear();
  while (p < end) {
    const char* nameStart = p;
    unsigned high = 0;
    for (; p < end && *p != '=' && !isBlank(*p); ++p) high |= static_cast<unsigned char>(*p);
    if (p == nameStart) return true;  // nothing readable as a name: the list ends quietly
    std::string_view name(nameStart, static_cast<std::size_t>(p - nameStart));
    if ((high & 0x80) && !convertInPlace(name, m_nameBuffer)) return true;
    p = skipBlanks(p, end);
    if (p == end || *p != '=') return true;
    p = skipBlanks(p + 1, end);
    if (p == end || (*p != '"' && *p != '\'')) {
      fail(XmlError::BadAttributeValue);
      return false;
    }
    const char quote = *p++;
    unsigned seen = 0;
    const char* close = scanTo<true>(p, end, quote, seen);
    if (close == end) {
      fail(XmlError::BadAttributeValue);
      return false;
    }
    std::string_view value(p, static_cast<std::size_t>(close - p));
    if ((seen & kSawHigh) && !convertInPlace(value, m_valueBuffer)) {
      fail(XmlError::BadAttributeValue);
      return false;
    }
    if (seen & kSawAmpersand) {
      m_decoded.assign(value);
      decodeEntities(m_decoded);
      value = m_decoded;
    }
    out.add(name, value);
    p = skipBlanks(close + 1, end);
  }
  return true;
}

XmlReader::Token XmlReader::readToken(XmlNode& node) {
  const char* lt = find(m_cur, '<');
  if (!lt) return Token::End;
  const char* gt = findGt(lt + 1);
  if (!gt) return Token::Error;

  static constexpr struct {
    std::string_view opener;
    std::string_view closer;
    XmlError unclosed;
    XmlNodeKind kind;
  } kConstructs[] = {
      {"<?xml", "?>", XmlError::UnclosedDeclaration, XmlNodeKind::Declaration},
      {"<![CDATA[", "]]>", XmlError::UnclosedCData, XmlNodeKind::CData},
      {"<!--", "-->", XmlError::UnclosedComment, XmlNodeKind::Comment},
      {"<!", ">", XmlError::UnclosedDoctype, XmlNodeKind::Doctype},
  };
  for (const auto& c : kConstructs) {
    if (lt[1] != '?' && lt[1] != '!') break;  // lt + 1 <= gt: a tag, the usual case
    if (!startsWithIgnoringCase(lt, m_end, c.opener)) continue;
    const char* bodyStart = lt + c.opener.size();
    const std::string_view rest(bodyStart, static_cast<std::size_t>(m_end - bodyStart));
    const std::size_t close = rest.find(c.closer);
    if (close == std::string_view::npos) {
      fail(c.unclosed);
      return Token::Error;
    }
    const std::string_view body = rest.substr(0, close);
    moveTo(bodyStart + close + c.closer.size());
    if (c.kind == XmlNodeKind::Declaration) {
      m_declarationBody = body;
      return Token::Declaration;
    }
    node.m_kind = c.kind;
    storeBody(body, node.m_text);
    return c.kind == XmlNodeKind::Doctype ? Token::Doctype : Token::CommentOrCData;
  }

  // A tag. lt < gt, so every byte looked at below lies inside the text.
  const char* p = lt + 1;
  const bool closing = *p == '/';
  if (closing) ++p;
  const bool letter = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_';
  if (!letter) {
    // Processing instructions and stray "<" in text are passed over.
    moveTo(lt + 1);
    return Token::Skipped;
  }
  const char* bodyEnd = gt;
  const bool empty = gt[-1] == '/';
  if (empty) {
    if (closing) {
      fail(XmlError::CloseAndEmpty);
      m_cur = gt + 1;  // the line stays where the tag began; the read ends anyway
      return Token::Error;
    }
    bodyEnd = gt - 1;
  }
  moveTo(gt + 1);

  unsigned seen = 0;
  const char* q = scanName(p, bodyEnd, seen);
  if (!convertName(std::string_view(p, static_cast<std::size_t>(q - p)), seen, node.m_name)) {
    fail(XmlError::BadName);
    return Token::Error;
  }
  q = skipBlanks(q, bodyEnd);
  if (closing) {
    if (q != bodyEnd) {
      fail(XmlError::JunkInClosingTag);
      return Token::Error;
    }
    return Token::Closing;
  }
  if (!readAttributes(q, bodyEnd, m_attributes)) return Token::Error;
  node.m_attributes = m_attributes;
  return empty ? Token::Complete : readContent(node);
}

XmlReader::Token XmlReader::readContent(XmlNode& node) {
  unsigned seen = 0;
  const char* lt = scanTo<true>(m_cur, m_end, '<', seen);
  if (lt == m_end) return Token::Error;
  const char* gt = findGt(lt + 1);
  if (!gt) return Token::Error;
  if (lt[1] != '/') {
    // Children follow; text before the first child is not kept.
    moveTo(lt);
    fail(XmlError::TextBeforeChild);
    return Token::Open;
  }
  const char* p = lt + 2;
  unsigned nameSeen = 0;
  const char* q = scanName(p, gt, nameSeen);
  std::string_view closingName(p, static_cast<std::size_t>(q - p));
  if (q == p || ((nameSeen & kSawHigh) && !convertInPlace(closingName, m_nameBuffer))) {
    fail(XmlError::BadName);
    return Token::Error;
  }
  if (closingName != std::string_view(node.m_name.data(), node.m_name.size())) {
    fail(XmlError::CloseMismatch);
    return Token::Error;
  }
  if (skipBlanks(q, gt) != gt) {
    fail(XmlError::JunkInClosingTag);
    return Token::Error;
  }
  storeText(std::string_view(m_cur, static_cast<std::size_t>(lt - m_cur)), seen, node.m_text);
  if (std::string_view(node.m_name.data(), node.m_name.size()) == "script") node.m_kind = XmlNodeKind::Script;
  else if (seen & kSawAmpersand) decodeEntities(node.m_text);
  moveTo(gt + 1);
  return Token::Complete;
}

bool XmlReader::readChildren(XmlNode& root) {
  // An explicit stack of open elements: nesting depth is bounded by memory, not by the stack.
  // Tokens are read into a scratch node that is moved into the tree only when kept: a node
  // made and dropped for every closing tag would hand its block to the next element out of
  // address order, and walks over the tree would pay for that.
  std::vector<XmlNode*> open{&root};
  while (!open.empty()) {
    XmlNode& parent = *open.back();
    m_node.clear();
    switch (readToken(m_node)) {
      case Token::Open:
        open.push_back(&parent.m_children.emplace_back(std::move(m_node)));
        break;
      case Token::Closing:
        if (m_node.m_name != parent.m_name) {
          fail(XmlError::CloseMismatch);
          return false;
        }
        open.pop_back();
        break;
      case Token::CommentOrCData:
      case Token::Complete:
        parent.m_children.emplace_back(std::move(m_node));
        break;
      case Token::Skipped:
        break;
      default:
        if (m_doc.error == XmlError::None) fail(XmlError::Structure);
        return false;
    }
  }
  return true;
}

bool XmlReader::run() {
  const bool ok = readDocument();
  m_doc.line = 1 + static_cast<unsigned>(countLineFeeds(m_begin, m_lineAt));
  return ok;
}

bool XmlReader::readDocument() {
  m_doc.reset();
  m_doc.utf8 = m_assumeUtf8;
  if (m_end - m_cur >= 3 && std::memcmp(m_cur, "\xEF\xBB\xBF", 3) == 0) {
    moveTo(m_cur + 3);
    m_doc.utf8 = true;
  }
  for (;;) {
    m_node.clear();
    switch (readToken(m_node)) {
      case Token::Declaration:
        if (!readAttributes(skipBlanks(m_declarationBody.data(), m_declarationBody.data() +
                                                                     m_declarationBody.size()),
                            m_declarationBody.data() + m_declarationBody.size(), m_attributes)) {
          fail(XmlError::BadAttributeValue);
          return false;
        }
        if (m_assumeUtf8) m_doc.utf8 = AttributeEquals(m_attributes, "encoding", "utf-8");
        break;
      case Token::Doctype:
        if (!m_doc.doctype.empty()) {
          fail(XmlError::SecondDoctype);
          return false;
        }
        m_doc.doctype.assign(m_node.m_text.data(), m_node.m_text.size());
        break;
      case Token::CommentOrCData:
      case Token::Skipped:
        break;
      case Token::End:
        fail(XmlError::NoRoot);
        return false;
      case Token::Open:
        m_doc.root = std::move(m_node);
        return readChildren(m_doc.root);
      case Token::Complete:
        // An empty root, or one holding only text, is a whole document.
        m_doc.root = std::move(m_node);
        return true;
      default:
        fail(XmlError::Structure);
        return false;
    }
  }
}

bool Parse(XmlDocument& document, const char* data, std::size_t size, bool assumeUtf8) {
  if (!data) size = 0;
  static const char kEmpty = 0;
  return XmlReader(document, data ? data : &kEmpty, size, assumeUtf8).run();
}

}  // namespace xml
