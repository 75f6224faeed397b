/*
 * Renders text grids as frames of a trace and passes them to a C stream in batches. Write has
 * AppendFrame add each frame to one buffer and calls Send when the batch is full. Finish sends
 * what remains and has to be called at the end, since no destructor does it. The first failure
 * fills problem_, and from then on Write and Finish return false without touching the stream.
 */
#include "sim/TraceWriter.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace battle::sim {
namespace {

// The extra byte is the row's newline.
constexpr std::size_t kRowLine = TextGrid::kColumns + 1;
constexpr std::size_t kCellBlock = 16;

#if !defined(__SSE2__)
// The colour letter of one cell: '.' for a blank, else the lower-case hex
// digit of its attribute's low four bits.
char ColourLetter(const TextGrid::Cell& cell) {
  // Only the low four bits count: 0x1c gives 12, hence 'c'.
  const int digit = cell.color & 0x0f;
  if (cell.IsBlank()) return '.';
  return static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
}
#endif

// One row of cells as its line of characters and its line of colour letters,
// each without the newline.
void FormatRow(const TextGrid::Cell* cells, char* text, char* colours) {
#if defined(__SSE2__)
  // Sixteen cells at a time: the characters are the low bytes of the cells'
  // 16-bit lanes, the attributes the high bytes.
  const __m128i low_bytes = _mm_set1_epi16(0x00ff);
  const __m128i low_nibbles = _mm_set1_epi8(0x0f);
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i zero = _mm_set1_epi8('0');
  // The gap from '9' to 'a', added only to digits above nine: 12 + '0' + 39 is 99, which is 'c'.
  const __m128i past_nine = _mm_set1_epi8('a' - '0' - 10);
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i dot = _mm_set1_epi8('.');
  // Sixteen two-byte cells fill exactly two registers, and whole blocks per row keep the last load
  // and store inside the row.
  static_assert(sizeof(TextGrid::Cell) == 2 && TextGrid::kColumns % kCellBlock == 0);
  for (std::size_t column = 0; column < TextGrid::kColumns; column += kCellBlock) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + column));
    const __m128i second =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + column + kCellBlock / 2));
    // packus clamps each lane to 0..255, so the attribute byte must be masked off first or it
    // would spoil the character.
    const __m128i characters =
        _mm_packus_epi16(_mm_and_si128(first, low_bytes), _mm_and_si128(second, low_bytes));
    const __m128i attributes = _mm_and_si128(
        _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8)), low_nibbles);
    const __m128i digits = _mm_add_epi8(_mm_add_epi8(attributes, zero),
                                        _mm_and_si128(_mm_cmpgt_epi8(attributes, nine), past_nine));
    const __m128i blank = _mm_cmpeq_epi8(characters, space);
    // Selects without a branch: the dot where the mask is set, the digit elsewhere.
    const __m128i letters =
        _mm_or_si128(_mm_and_si128(blank, dot), _mm_andnot_si128(blank, digits));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + column), characters);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + column), letters);
  }
#else
  for (std::size_t column = 0; column < TextGrid::kColumns; ++column) {
    text[column] = cells[column].character;
    colours[column] = ColourLetter(cells[column]);
  }
#endif
}

}  // namespace

void AppendFrame(const TextGrid& grid, std::int64_t number, HeadlessPlatform::FrameKind kind,
                 std::string& out) {
  static constexpr std::string_view kWord = "frame ";
  static constexpr std::string_view kPause = " pause\n";
  static constexpr std::string_view kEnd = " end\n";
  static constexpr std::size_t kRowsBytes = TextGrid::kRows * kRowLine;
  // The longest 64-bit number takes 20 characters, so to_chars cannot run out of room. It writes
  // no terminator, hence the end pointer.
  char digits[24];
  const char* digits_end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  const std::string_view ending = kind == HeadlessPlatform::FrameKind::kEnd ? kEnd : kPause;
  const std::size_t start = out.size();
  const std::size_t header =
      kWord.size() + static_cast<std::size_t>(digits_end - digits) + ending.size();
  // Grows once to the final size; pointers into the string are taken only afterwards, because
  // growing may move it.
  out.resize(start + header + 2 * kRowsBytes);
  char* at = out.data() + start;
  at = std::copy(kWord.begin(), kWord.end(), at);
  at = std::copy(static_cast<const char*>(digits), digits_end, at);
  at = std::copy(ending.begin(), ending.end(), at);
  // Both blocks of rows, filled in place: the cells lie row after row.
  char* text = at;
  char* colours = at + kRowsBytes;
  const TextGrid::Cell* cells = &grid.At(1, 1);
  for (int row = 0; row < TextGrid::kRows; ++row) {
    FormatRow(cells + row * TextGrid::kColumns, text, colours);
    text[TextGrid::kColumns] = '\n';
    colours[TextGrid::kColumns] = '\n';
    text += kRowLine;
    colours += kRowLine;
  }
}

bool TraceWriter::Write(const TextGrid& grid, HeadlessPlatform::FrameKind kind) {
  if (!problem_.empty()) return false;
  // Numbered one past the count so far, so the first frame is 1.
  AppendFrame(grid, frames_ + 1, kind, buffer_);
  ++frames_;
  if (buffer_.size() >= batch_bytes_) return Send();
  return true;
}

bool TraceWriter::Send() {
  if (buffer_.empty()) return true;
  // Cleared so that an old error is not reported when the failing call sets none.
  errno = 0;
  const bool sent = std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) == buffer_.size() &&
                    std::fflush(stream_) == 0;
  // Emptied after a failure too, so a partly written batch is not sent twice.
  buffer_.clear();
  return sent || Failed(errno);
}

bool TraceWriter::Finish() {
  if (!problem_.empty()) return false;
  if (!Send()) return false;
  errno = 0;
  // ferror stays set once the stream has failed, so this also catches an error that an earlier
  // call left behind.
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) return Failed(errno);
  return true;
}

bool TraceWriter::Failed(int error) {
  // The fallback keeps problem_ from staying empty when errno says nothing, as an empty problem_
  // means no failure.
  problem_ = error != 0 ? std::strerror(error) : "write error";
  return false;
}

}  // namespace battle::sim
