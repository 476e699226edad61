#pragma once
// Laying a scene out again for another screen without losing its state: a second tree, built
// the same way for the new screen, shows where everything stands; the running tree takes those
// places and keeps everything else (what is shown, colours, texts, animations, components'
// state).
class Element;

// Gives each element under `to` the place of its counterpart under `from`: its position, scale,
// size, layout direction, a label's font size and an image's corner. Lines are the game's to draw and stay as
// they are. Counterparts are the children of the same name and the same rank among the
// children of that name, so that what only one tree has (copies made at run time) is left alone.
void TakePlacement(Element& to, const Element& from);

// Gives each label under `to` that still shows the text of its counterpart under `was` (the
// scene's own words, as they were built) the text of its counterpart under `now` (as they are
// built now: in another language). A text that the game wrote since is left as it is.
void TakeTexts(Element& to, const Element& was, const Element& now);
