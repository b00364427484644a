#pragma once

// The sheet a picture comes in on when it is added to an open document
// (dropped, handed over by a second start, or chosen with Get Photo): the
// sheet's size and place are drawn at random for the document and the
// picture then gives it its proportions; this keeps the whole sheet on the
// document, where the draw alone could put part of it past an edge (a wide
// photo on a document of another shape, drawn large near the edge).

class Ripify;

namespace lumetra::app
{
// Shrinks the sheet's placement (both of its transforms alike, about their
// centre) where, turned as it is, it is wider or taller than the document,
// then moves it the least way that puts all of it on the document of
// documentWidth x documentHeight (the placement's pixels). A sheet that lies
// on the document stays as it is.
void keepSheetOnDocument (Ripify& sheet, float documentWidth, float documentHeight);
} // namespace lumetra::app
