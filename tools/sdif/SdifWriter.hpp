#pragma once

// Writes an SDIF file: the header chunk (format version 3, types version 1)
// when made, then one frame at a time, big-endian, every matrix's values
// padded with zeros to a multiple of 8 bytes, in the layout SdifReader.hpp
// describes. Numeric matrices are written in their own data type (a
// float32 matrix rounds its values to float32); text matrices write their
// bytes. The stream's state says whether everything was written.

#include "tools/sdif/SdifFrame.hpp"

#include <ostream>
#include <stdexcept>

namespace tarno::tools
{

class SdifWriter
{
  public:
    explicit SdifWriter(std::ostream& out);

    // requires: every numeric matrix has rows * columns values, within the
    // range of its type for an integer type; a text matrix has one row per
    // byte of its text and one column.
    // throws: std::invalid_argument when a matrix's size does not match its
    // values, or a frame would pass the 4 GiB a chunk's size can count.
    void write(const SdifFrame& frame);

  private:
    std::ostream& mOut;
};

} // namespace tarno::tools
