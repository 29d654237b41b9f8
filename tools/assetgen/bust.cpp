/*
 * Paints a character's head-and-shoulders portrait into a new Image by layering filled shapes from
 * back to front, each call covering what earlier calls drew. drawBust builds a Ctx with the image,
 * layout, expression, the cast's outline colour, head radius, face centre and head centre, plus a
 * part style scaled to the head radius, and passes it to the one function for the chosen
 * character. Those functions build their layers from the shared helpers (torso and arm outlines,
 * cel and castShadow shading, creases, stitches, the neck), and every one of them calls face near
 * the end, so the eyes and mouth sit over the head.
 */
#include "tools/assetgen/bust.hpp"

#include <cmath>

#include "tools/assetgen/noise.hpp"

namespace assetgen {
namespace {

// Shared state for one portrait; most sizes and offsets below are multiples of R measured from
// (fx, hy), so a larger head radius scales the whole figure with it.
struct Ctx {
  Image& img;
  const BustLayout& lay;
  const Expression& ex;
  Color line;
  float R, fx, hy;  // head radius, face centre x, head centre y
  ToonStyle part;
  // Derives a Tone, whose lo, mid and hi colours the drawing code picks from, from one mid colour
  // and this portrait's outline colour.
  Tone tn(uint32_t mid) const { return toneOf(mid, line); }
};

void star(Image& img, float x, float y, float r, Color c) {
  fill(img, sparkle(x, y, r, 0.3f), c);
}

// Shoulders and chest down past the bottom edge.
Shape torso(const Ctx& c, float widen) {
  // top is just under the chin and bot lies 40 past the bottom edge, so the body's lower edge is
  // never seen. With R = 100 and widen 0 the neck end is 100 wide, the shoulders 75 below top are
  // 230 wide and the base 260; widen adds R*widen to each side of the lower four corners.
  float R = c.R, top = c.hy + R * 0.78f, bot = c.lay.height + 40.0f;
  Shape body = polygon({{c.fx - R * 0.5f, top},
                        {c.fx + R * 0.5f, top},
                        {c.fx + R * (1.15f + widen), top + R * 0.75f},
                        {c.fx + R * (1.3f + widen), bot},
                        {c.fx - R * (1.3f + widen), bot},
                        {c.fx - R * (1.15f + widen), top + R * 0.75f}});
  // The ellipse across the top, blended in over 0.25R, rounds the shoulders off the polygon's
  // corners.
  return smoothUnion(body, ellipse(c.fx, top + R * 0.55f, R * (1.1f + widen), R * 0.45f), R * 0.25f);
}

// An arm hanging at the side, from the shoulder down past the bottom edge, drawn over the torso
// so its inner outline separates it from the chest.
Shape arm(const Ctx& c, float side, float widen, float thick = 1.0f) {
  // side is -1 for the left arm and +1 for the right; the capsule starts 0.6R below the torso top,
  // ends 0.6R past the bottom edge and takes the radii 0.27R and 0.31R, both times thick.
  float R = c.R, top = c.hy + R * 0.78f;
  return capsule(c.fx + side * R * (1.0f + widen), top + R * 0.6f, c.fx + side * R * (1.12f + widen),
                 c.lay.height + R * 0.6f, R * 0.27f * thick, R * 0.31f * thick);
}

// Everything from y down, reaching 10 past both sides and 60 past the bottom, used to keep only
// the lower part of another shape.
Shape below(const Ctx& c, float y) {
  return roundRect(-10.0f, y, c.lay.width + 10.0f, c.lay.height + 60.0f, 0);
}

// The wide shadow band of a part turned away from the light, inside its outline: it gives the
// cloth its volume on top of toon()'s narrow edge bands.
void cel(const Ctx& c, const Shape& s, const Tone& t, float width, float alpha = 0.55f) {
  // Stretched downward first: parts run past the bottom edge, and that cut edge gets no shadow.
  Shape tall = s | moved(s, 0, c.R);
  // Subtracting the copy moved by the light direction times width leaves a crescent of s on the
  // side opposite that shift, and a larger width gives a wider band; clipping to s shrunk by the
  // line width keeps the shadow off the outline.
  fill(c.img, (s - moved(tall, LIGHT_X * width, LIGHT_Y * width)) & grown(s, -c.part.line),
       withAlpha(t.lo, alpha));
}

// The shadow one part throws on another below it (the head on the chest, the hat on the hair).
void castShadow(const Ctx& c, const Shape& onto, const Shape& caster, const Tone& t, float alpha = 0.6f) {
  float R = c.R;
  // The caster is moved 0.08R right and 0.12R down and clipped to the receiving part shrunk by the
  // line width. Callers draw the receiver before this and the caster after it, so the caster
  // covers all but the offset rim of its shadow.
  fill(c.img, moved(caster, R * 0.08f, R * 0.12f) & grown(onto, -c.part.line), withAlpha(t.lo, alpha));
}

// A crease in the cloth: a dark line with a thin light edge on its lit side.
void crease(const Ctx& c, Vec2 a, Vec2 m, Vec2 b, const Tone& t, float w = 0.022f) {
  float R = c.R;
  // The light copy is shifted 0.02R right and drawn first; the dark line drawn over it hides all
  // but that sliver. w is the full width of the line as a fraction of R.
  fill(c.img, curve({a.x + R * 0.02f, a.y}, {m.x + R * 0.02f, m.y}, {b.x + R * 0.02f, b.y}, R * w * 0.5f),
       withAlpha(t.hi, 0.6f));
  fill(c.img, curve(a, m, b, R * w * 0.5f), withAlpha(darker(t.lo, 0.2f), 0.75f));
}

// Running stitches along a straight seam.
void stitches(const Ctx& c, Vec2 a, Vec2 b, Color col, float dash = 0.06f) {
  float R = c.R, len = std::hypot(b.x - a.x, b.y - a.y);
  // One dash of length R*dash every 2*R*dash, starting half a dash in: with R = 100, dash 0.06 and
  // a seam 170 long, n = 14 and the dashes run 3 to 9, 15 to 21 and so on up to 159 to 165. A seam
  // shorter than one period gives n = 0, so len is never divided by when it is zero.
  int n = static_cast<int>(len / (R * dash * 2));
  for (int i = 0; i < n; ++i) {
    float t0 = (i * 2 + 0.5f) * R * dash / len, t1 = (i * 2 + 1.5f) * R * dash / len;
    fill(c.img,
         capsule(lerp(a.x, b.x, t0), lerp(a.y, b.y, t0), lerp(a.x, b.x, t1), lerp(a.y, b.y, t1), R * 0.012f),
         col);
  }
}

// The glossy band across a head of hair, clipped to the hair.
void hairShine(const Ctx& c, const Shape& hair, const Tone& t, float y) {
  float R = c.R;
  // A crescent: the lower ellipse, 0.1R further down, is cut from the upper one, leaving a thin
  // arc along its top; clipping to the hair shrunk by twice the line width keeps it off the
  // outline.
  Shape band = (ellipse(c.fx - R * 0.1f, y, R * 0.85f, R * 0.12f) -
                ellipse(c.fx - R * 0.1f, y + R * 0.1f, R * 0.8f, R * 0.1f)) &
               grown(hair, -c.part.line * 2);
  fill(c.img, band, withAlpha(lighter(t.hi, 0.3f), 0.8f));
}

void neck(const Ctx& c, const Tone& skin) {
  // It runs from 0.5R to 1.05R below the head centre, so the head drawn later hides its top; the
  // head circle is cast onto it first, darkening it under the chin.
  Shape n =
      roundRect(c.fx - c.R * 0.22f, c.hy + c.R * 0.5f, c.fx + c.R * 0.22f, c.hy + c.R * 1.05f, c.R * 0.1f);
  toon(c.img, n, skin, c.part);
  castShadow(c, n, circle(c.fx, c.hy, c.R), skin, 0.8f);
}

void face(const Ctx& c, Color iris, Color blush) {
  // Eyes sit at fx ± 0.42R on the layout's eye line; look turns the irises, highlights and nose
  // towards the side the character faces.
  float R = c.R, ey = c.lay.eyeY;
  Color ink = darker(c.line, 0.5f);
  float look = c.lay.lookRight ? 1.0f : -1.0f;
  for (float side : {-1.0f, 1.0f}) {
    float ex = c.fx + side * R * 0.42f;
    // Brows.
    float by = ey - R * (c.ex.surprised ? 0.36f : 0.3f);
    fill(c.img,
         curve({ex - R * 0.13f, by + R * 0.03f}, {ex, by - R * 0.04f}, {ex + R * 0.13f, by + R * 0.03f},
               R * 0.018f),
         ink);
    // Closed eyes are a downward arc reaching 0.13R below the eye line plus one lash stroke;
    // continue skips the open-eye drawing for this side.
    if (c.ex.eyesClosed) {
      stroke(c.img, curve({ex - R * 0.17f, ey}, {ex, ey + R * 0.13f}, {ex + R * 0.17f, ey}, 0.01f), ink,
             R * 0.035f);
      stroke(c.img,
             curve({ex - R * 0.17f, ey}, {ex - R * 0.2f, ey - R * 0.02f}, {ex - R * 0.22f, ey - R * 0.05f},
                   0.01f),
             ink, R * 0.02f);
      continue;
    }
    float rx = R * 0.16f, ry = R * (c.ex.surprised ? 0.23f : 0.2f);
    // A dark ellipse 0.02R larger, then the white over it, leaves a thin outline ring.
    fill(c.img, ellipse(ex, ey, rx + R * 0.02f, ry + R * 0.02f), ink);
    fill(c.img, ellipse(ex, ey, rx, ry), rgb(0xFFFFFF));
    float ix = ex + look * R * 0.04f, iy = ey + R * 0.02f;
    float irx = rx * 0.78f, iry = ry * 0.85f;
    // The iris is moved 0.04R towards look and 0.02R down, then clipped to the eye white so it
    // never crosses the outline; the pupil is clipped to the iris the same way.
    Shape irisS = ellipse(ix, iy, irx, iry) & ellipse(ex, ey, rx, ry);
    fill(c.img, irisS, vgradient(iy - iry, iy + iry, {darker(iris, 0.55f), iris, lighter(iris, 0.35f)}));
    fill(c.img, ellipse(ix, iy + R * 0.01f, irx * 0.45f, iry * 0.5f) & irisS, darker(iris, 0.75f));
    // Upper lid line, thick, and two highlights.
    fill(c.img,
         (ellipse(ex, ey, rx + R * 0.03f, ry + R * 0.03f) - ellipse(ex, ey + R * 0.03f, rx + R * 0.02f, ry)) &
             roundRect(ex - R, ey - R, ex + R, ey, 0),
         ink);
    // The large highlight sits up and away from the look side, the small one down and towards it.
    fill(c.img, circle(ix - look * rx * 0.3f, iy - iry * 0.4f, R * 0.045f), rgb(0xFFFFFF));
    fill(c.img, circle(ix + look * rx * 0.3f, iy + iry * 0.35f, R * 0.022f), rgb(0xFFFFFF));
  }
  // Blush and nose.
  for (float side : {-1.0f, 1.0f})
    fill(c.img, ellipse(c.fx + side * R * 0.55f, ey + R * 0.27f, R * 0.13f, R * 0.07f), blush);
  // The nose is a faint dot 0.24R below the eyes, nudged 0.02R towards the look side.
  fill(c.img, ellipse(c.fx + look * R * 0.02f, ey + R * 0.24f, R * 0.02f, R * 0.015f), withAlpha(ink, 0.6f));
  float my = ey + R * 0.45f;
  // Open mouth: the lower part of an ellipse, cut by a rect starting 0.04R above my, blended with
  // a flat ellipse for the upper edge; it is drawn 0.015R larger in ink first to outline it, then
  // filled dark red with a pink tongue clipped inside.
  if (c.ex.mouthOpen) {
    Shape m = ellipse(c.fx, my + R * 0.02f, R * 0.11f, R * 0.09f) &
              roundRect(c.fx - R, my - R * 0.04f, c.fx + R, my + R, 0);
    m = smoothUnion(m, ellipse(c.fx, my, R * 0.11f, R * 0.03f), R * 0.02f);
    fill(c.img, grown(m, R * 0.015f), ink);
    fill(c.img, m, rgb(0x8A2030));
    fill(c.img, ellipse(c.fx, my + R * 0.08f, R * 0.07f, R * 0.04f) & m, rgb(0xF07A8A));
  } else {
    // A closed mouth is a small curve that dips 0.05R at its middle.
    stroke(c.img,
           curve({c.fx - R * 0.08f, my - R * 0.01f}, {c.fx, my + R * 0.05f},
                 {c.fx + R * 0.08f, my - R * 0.01f}, 0.01f),
           ink, R * 0.025f);
  }
}

// ---- per character ----

void pobi(Ctx& c) {
  // Layers run from the cape at the back to the face at the front; each call paints over the
  // earlier ones, so moving a call changes what hides what.
  float R = c.R, fx = c.fx, hy = c.hy, bot = c.lay.height + 40.0f;
  Tone red = c.tn(0xE0473A), skin = c.tn(0xFFDCC0), scarf = c.tn(0xF6C545), hair = c.tn(0x8A4A2A),
       capeT = c.tn(0xB8302A), belt = c.tn(0x6A3A22), gold = c.tn(0xF0C44A), lining = c.tn(0x8E2A2A);
  // The short cape shows past the shoulders and arms.
  Shape cape = torso(c, 0.3f);
  // The cape is the torso widened by 0.3R on each side; the tunic drawn next is slightly narrower
  // than the plain torso, so the cape shows as a margin round the shoulders and sides.
  toon(c.img, cape, capeT, c.part);
  cel(c, cape, capeT, R * 0.3f);
  // Tunic.
  Shape body = torso(c, -0.02f);
  toon(c.img, body, red, c.part);
  cel(c, body, red, R * 0.45f);
  // The shadow is cast by a circle the size of the hood drawn later, slightly larger than the
  // head, onto the chest.
  castShadow(c, body, circle(fx, hy, R * 1.05f), red, 0.5f);
  // Front seam with wooden toggles.
  stroke(
      c.img,
      curve({fx + R * 0.05f, hy + R * 1.1f}, {fx + R * 0.08f, hy + R * 2.0f}, {fx + R * 0.06f, bot}, 0.01f),
      withAlpha(c.line, 0.8f), R * 0.025f);
  // Two toggles 0.45R apart, the first 1.95R below the head centre, drawn with a fixed small style
  // instead of the head-scaled one.
  for (int i = 0; i < 2; ++i) {
    float ty = hy + R * (1.95f + i * 0.45f);
    toon(c.img, capsule(fx - R * 0.04f, ty, fx + R * 0.2f, ty, R * 0.045f), c.tn(0xD8A868), {2, 2, 3});
  }
  // Belt with a gold buckle.
  float by = hy + R * 2.9f;
  // The belt is the tunic clipped to a horizontal strip, so it follows the tunic's outline; the
  // buckle is a frame made by cutting a smaller rounded rect out of a larger one.
  Shape beltS = body & roundRect(0, by, c.lay.width, by + R * 0.26f, 0);
  toon(c.img, beltS, belt, c.part);
  stitches(c, {fx - R * 0.85f, by + R * 0.07f}, {fx + R * 0.85f, by + R * 0.07f}, withAlpha(belt.hi, 0.8f));
  stitches(c, {fx - R * 0.85f, by + R * 0.19f}, {fx + R * 0.85f, by + R * 0.19f}, withAlpha(belt.hi, 0.8f));
  Shape buckle = roundRect(fx - R * 0.2f, by - R * 0.05f, fx + R * 0.2f, by + R * 0.31f, R * 0.05f);
  toon(c.img, buckle - roundRect(fx - R * 0.1f, by + R * 0.05f, fx + R * 0.1f, by + R * 0.21f, R * 0.02f),
       gold, c.part);
  // Arms in the tunic's sleeves, creased at the elbow side.
  for (float sd : {-1.0f, 1.0f}) {
    // Arms come after the belt so the sleeves cover its ends; the creases near the elbow are
    // mirrored by sd.
    Shape a = arm(c, sd, -0.02f);
    toon(c.img, a, red, c.part);
    cel(c, a, red, R * 0.22f);
    float ax = fx + sd * R * 1.1f;
    crease(c, {ax - sd * R * 0.1f, hy + R * 2.2f}, {ax, hy + R * 2.35f}, {ax + sd * R * 0.12f, hy + R * 2.3f},
           red);
    crease(c, {ax - sd * R * 0.12f, hy + R * 2.6f}, {ax + sd * R * 0.02f, hy + R * 2.72f},
           {ax + sd * R * 0.15f, hy + R * 2.65f}, red);
  }
  // The neck goes over the tunic and arms and under the scarf and hood drawn next.
  neck(c, skin);
  // Scarf: a wrap round the neck with a fold, and two tails with fringed ends.
  Shape tail1 = polygon({{fx + R * 0.15f, hy + R * 1.02f},
                         {fx + R * 0.48f, hy + R * 1.08f},
                         {fx + R * 0.62f, hy + R * 1.78f},
                         {fx + R * 0.3f, hy + R * 1.62f}});
  Shape tail2 = polygon({{fx + R * 0.1f, hy + R * 1.05f},
                         {fx + R * 0.32f, hy + R * 1.1f},
                         {fx + R * 0.28f, hy + R * 1.62f},
                         {fx + R * 0.02f, hy + R * 1.5f}});
  // tail2 goes down first so tail1, the longer tail, overlaps it.
  toon(c.img, tail2, scarf, c.part);
  toon(c.img, tail1, scarf, c.part);
  // Four fringe marks at t = 0.125, 0.375, 0.625 and 0.875 along tail1's lower edge, which runs
  // from 0.3R right, 1.62R down to 0.62R right, 1.78R down from the head centre.
  for (int i = 0; i < 4; ++i) {
    float t = (i + 0.5f) / 4;
    float x0 = lerp(fx + R * 0.3f, fx + R * 0.62f, t), y0 = lerp(hy + R * 1.62f, hy + R * 1.78f, t);
    fill(c.img, capsule(x0, y0 - R * 0.02f, x0 - R * 0.02f, y0 + R * 0.08f, R * 0.022f), scarf.lo);
  }
  // A red stripe across the scarf: the piece clipped to a thin horizontal band, the same way again
  // for the wrap below.
  fill(c.img, tail1 & roundRect(0, hy + R * 1.4f, c.lay.width, hy + R * 1.48f, 0), withAlpha(red.mid, 0.8f));
  Shape wrap = ellipse(fx, hy + R * 0.98f, R * 0.62f, R * 0.2f);
  toon(c.img, wrap, scarf, c.part);
  cel(c, wrap, scarf, R * 0.1f);
  crease(c, {fx - R * 0.45f, hy + R * 0.96f}, {fx - R * 0.1f, hy + R * 1.06f},
         {fx + R * 0.25f, hy + R * 0.98f}, scarf);
  fill(c.img, wrap & roundRect(0, hy + R * 0.9f, c.lay.width, hy + R * 0.96f, 0), withAlpha(red.mid, 0.7f));
  // Hood with ears, face opening.
  for (float s : {-1.0f, 1.0f}) {
    // The ears go down before the hood, which covers their lower halves; the smaller pink circle
    // is the inner ear.
    toon(c.img, circle(c.fx + s * R * 0.68f, c.hy - R * 0.78f, R * 0.32f), red, c.part);
    fill(c.img, circle(c.fx + s * R * 0.68f, c.hy - R * 0.78f, R * 0.16f), rgb(0xF59A8A));
  }
  Shape hood = circle(c.fx, c.hy, R * 1.05f);
  toon(c.img, hood, red, c.part);
  cel(c, hood, red, R * 0.3f, 0.45f);
  // The darker lining round the face.
  toon(c.img, ellipse(c.fx, c.hy + R * 0.19f, R * 0.85f, R * 0.77f), lining, c.part);
  // The face ellipse is 0.05R smaller than the lining on each side, which leaves the lining as a
  // ring; the flat ellipse at the top of the hood then shades the forehead.
  Shape faceS = ellipse(c.fx, c.hy + R * 0.2f, R * 0.8f, R * 0.72f);
  toon(c.img, faceS, skin, c.part);
  castShadow(c, faceS, ellipse(c.fx - R * 0.08f, c.hy - R * 0.78f, R * 0.9f, R * 0.32f), skin, 0.5f);
  // Bangs.
  float y = c.hy - R * 0.38f;
  // Bangs: a zig-zag polygon clipped to an ellipse just larger than the face, so its points hang
  // inside the face opening.
  toon(c.img,
       polygon({{c.fx - R * 0.75f, y - R * 0.12f},
                {c.fx + R * 0.75f, y - R * 0.12f},
                {c.fx + R * 0.62f, y + R * 0.3f},
                {c.fx + R * 0.35f, y + R * 0.1f},
                {c.fx + R * 0.12f, y + R * 0.32f},
                {c.fx - R * 0.1f, y + R * 0.08f},
                {c.fx - R * 0.35f, y + R * 0.28f},
                {c.fx - R * 0.55f, y + R * 0.08f},
                {c.fx - R * 0.7f, y + R * 0.3f}}) &
           ellipse(c.fx, c.hy + R * 0.2f, R * 0.82f, R * 0.74f),
       hair, c.part);
  face(c, rgb(0x8A4A2A), rgb(0xFF7A7A, 0.5f));
}

void lirrel(Ctx& c) {
  float R = c.R, fx = c.fx, hy = c.hy, bot = c.lay.height + 40.0f;
  Tone hair = c.tn(0x6FCB86), skin = c.tn(0xFFE2CC), dress = c.tn(0xF0B860), apron = c.tn(0xFAF4E6),
       leaf = c.tn(0x2E8A3E), collar = c.tn(0xFFFDF6);
  // Long hair behind.
  Shape back = smoothUnion(circle(fx, hy, R * 1.12f),
                           roundRect(fx - R * 1.1f, hy, fx + R * 1.1f, hy + R * 2.2f, R * 0.4f), R * 0.2f);
  // A circle blended with a tall rounded rect, so the hair falls to 2.2R below the head centre
  // behind the body drawn next.
  toon(c.img, back, hair, c.part);
  cel(c, back, hair, R * 0.25f);
  Shape body = torso(c, 0.0f);
  toon(c.img, body, dress, c.part);
  cel(c, body, dress, R * 0.4f);
  castShadow(c, body, circle(fx, hy, R * 1.05f), dress, 0.5f);
  // Apron: a bib with a frilled top edge, a waistband and a pocket with a stitched leaf.
  float bibTop = hy + R * 1.3f, waist = hy + R * 2.75f;
  // The bib runs from bibTop down past the bottom edge; the skirt widens from the waist down.
  Shape bib = roundRect(fx - R * 0.55f, bibTop, fx + R * 0.55f, bot, R * 0.12f);
  Shape skirt = polygon(
      {{fx - R * 0.75f, waist}, {fx + R * 0.75f, waist}, {fx + R * 0.95f, bot}, {fx - R * 0.95f, bot}});
  Shape frill = bib;
  // Seven circles 0.16R apart, from 0.48R left of centre to 0.48R right, sit on the bib's top edge
  // and scallop it.
  for (int i = 0; i < 7; ++i) frill = frill | circle(fx - R * 0.48f + i * R * 0.16f, bibTop, R * 0.09f);
  toon(c.img, frill | skirt, apron, c.part);
  cel(c, frill | skirt, apron, R * 0.25f, 0.4f);
  // Straps run from the bib's top corners up to the shoulders, and a crease runs down each side of
  // the skirt.
  for (float sd : {-1.0f, 1.0f}) {
    toon(c.img,
         capsule(fx + sd * R * 0.5f, bibTop + R * 0.05f, fx + sd * R * 0.72f, hy + R * 0.85f, R * 0.065f),
         apron, c.part);
    crease(c, {fx + sd * R * 0.3f, waist + R * 0.3f}, {fx + sd * R * 0.36f, waist + R * 0.7f},
           {fx + sd * R * 0.45f, bot}, apron);
  }
  Shape band = roundRect(fx - R * 0.8f, waist - R * 0.1f, fx + R * 0.8f, waist + R * 0.12f, R * 0.05f);
  toon(c.img, band, c.tn(0x8ED6A0), c.part);
  Shape pocket = roundRect(fx - R * 0.3f, hy + R * 1.7f, fx + R * 0.3f, hy + R * 2.25f, R * 0.1f);
  toon(c.img, pocket, apron, c.part);
  stitches(c, {fx - R * 0.22f, hy + R * 1.8f}, {fx + R * 0.22f, hy + R * 1.8f}, withAlpha(leaf.mid, 0.8f),
           0.04f);
  // The leaf mark is tilted by -0.5 rad about its own centre.
  Shape leafMark = rotated(ellipse(fx, hy + R * 2.0f, R * 0.12f, R * 0.06f), -0.5f, fx, hy + R * 2.0f);
  toon(c.img, leafMark, leaf, {2, 2, 2});
  // Puffed sleeves over bare arms.
  for (float sd : {-1.0f, 1.0f}) {
    // Bare arms are thinner (thick 0.7) and skin-toned; the puff sleeve drawn over the shoulder
    // carries a green stripe near its lower edge.
    Shape a = arm(c, sd, -0.06f, 0.7f);
    toon(c.img, a, skin, c.part);
    cel(c, a, skin, R * 0.15f, 0.4f);
    float sx = fx + sd * R * 1.02f, sy = hy + R * 1.55f;
    Shape puff = ellipse(sx, sy, R * 0.38f, R * 0.42f);
    toon(c.img, puff, dress, c.part);
    cel(c, puff, dress, R * 0.15f);
    fill(c.img, puff & roundRect(0, sy + R * 0.26f, c.lay.width, sy + R * 0.34f, 0), c.tn(0x8ED6A0).mid);
    crease(c, {sx - R * 0.1f, sy - R * 0.25f}, {sx - R * 0.02f, sy}, {sx - R * 0.08f, sy + R * 0.28f}, dress);
    crease(c, {sx + R * 0.12f, sy - R * 0.2f}, {sx + R * 0.2f, sy + R * 0.02f},
           {sx + R * 0.14f, sy + R * 0.28f}, dress);
  }
  neck(c, skin);
  // A round white collar with the leaf button.
  for (float sd : {-1.0f, 1.0f}) {
    // The two collar flaps are tilted by ±0.25 rad about their own centres, mirrored by sd.
    Shape flap = ellipse(fx + sd * R * 0.26f, hy + R * 1.05f, R * 0.3f, R * 0.17f);
    toon(c.img, rotated(flap, sd * 0.25f, fx + sd * R * 0.26f, hy + R * 1.05f), collar, c.part);
  }
  toon(c.img, circle(fx, hy + R * 1.2f, R * 0.1f), leaf, c.part);
  Shape head = circle(fx, hy, R);
  toon(c.img, head, skin, c.part);
  // Fringe and side locks.
  Shape cap = circle(fx, hy, R * 1.06f) - ellipse(fx, hy + R * 0.42f, R * 0.86f, R * 0.72f);
  // The shadow is cast by the cap alone, before the side locks are added to it, so the locks throw
  // no shadow on the face.
  castShadow(c, head, cap, skin, 0.45f);
  cap = cap | roundRect(fx - R * 1.08f, hy - R * 0.2f, fx - R * 0.72f, hy + R * 1.15f, R * 0.18f) |
        roundRect(fx + R * 0.72f, hy - R * 0.2f, fx + R * 1.08f, hy + R * 1.15f, R * 0.18f);
  toon(c.img, cap, hair, c.part);
  cel(c, cap, hair, R * 0.12f, 0.4f);
  // The shine band crosses the hair 0.62R above the head centre.
  hairShine(c, cap, hair, hy - R * 0.62f);
  stroke(c.img,
         curve({fx - R * 0.1f, hy - R * 0.98f}, {fx - R * 0.2f, hy - R * 0.6f},
               {fx - R * 0.45f, hy - R * 0.38f}, 0.01f),
         withAlpha(c.line, 0.7f), R * 0.025f);
  // One darker strand line runs down each side lock.
  for (float sd : {-1.0f, 1.0f})
    stroke(c.img,
           curve({fx + sd * R * 0.9f, hy}, {fx + sd * R * 0.86f, hy + R * 0.5f},
                 {fx + sd * R * 0.92f, hy + R * 1.0f}, 0.01f),
           withAlpha(hair.lo, 0.9f), R * 0.02f);
  // Leaf pin and flower.
  float px = fx + R * 0.62f, py = hy - R * 0.62f;
  toon(c.img, rotated(ellipse(px, py, R * 0.3f, R * 0.14f), -0.6f, px, py), leaf, c.part);
  stroke(c.img, capsule(px - R * 0.22f, py + R * 0.15f, px + R * 0.22f, py - R * 0.15f, 0.01f),
         withAlpha(leaf.hi, 0.8f), R * 0.015f);
  // Five petals 1.2566 rad apart, a fifth of a turn, on a circle of 0.1R round the flower centre,
  // which lies 0.2R right of and 0.16R below the pin's centre.
  for (int i = 0; i < 5; ++i) {
    float a = i * 1.2566f;
    toon(c.img,
         circle(px + R * 0.2f + std::cos(a) * R * 0.1f, py + R * 0.16f + std::sin(a) * R * 0.1f, R * 0.08f),
         c.tn(0xFFF1F6), {3, 3, 4});
  }
  fill(c.img, circle(px + R * 0.2f, py + R * 0.16f, R * 0.06f), rgb(0xF5B942));
  face(c, rgb(0x3C8A5A), rgb(0xFF8A9A, 0.45f));
}

void shoon(Ctx& c) {
  float R = c.R, fx = c.fx, hy = c.hy, bot = c.lay.height + 40.0f;
  Tone hat = c.tn(0xA8784E), band = c.tn(0xE0B04A), hair = c.tn(0xEEC07A), skin = c.tn(0xFFDCC4),
       shirt = c.tn(0xF2E6D0), vest = c.tn(0x8E5E44), pack = c.tn(0x7A5236), roll = c.tn(0xC8D8E8),
       strap = c.tn(0x5A3A28), kerchief = c.tn(0x4AA0A0), copper = c.tn(0xD08A50);
  // The pack behind the shoulders: stitched seams, a buckled top flap and a bedroll tied on.
  Shape packS = roundRect(fx - R * 1.5f, hy + R * 0.55f, fx + R * 1.5f, bot, R * 0.3f);
  // The pack, 3R wide, is the first layer, so the hair, body and arms drawn later cover all but
  // its margin.
  toon(c.img, packS, pack, c.part);
  cel(c, packS, pack, R * 0.3f);
  // Stitched seams run along the pack's top and down both sides, 0.12R inside its edges.
  stitches(c, {fx - R * 1.35f, hy + R * 0.7f}, {fx + R * 1.35f, hy + R * 0.7f}, withAlpha(pack.hi, 0.9f));
  for (float sd : {-1.0f, 1.0f})
    stitches(c, {fx + sd * R * 1.38f, hy + R * 0.8f}, {fx + sd * R * 1.38f, bot}, withAlpha(pack.hi, 0.9f));
  // The bedroll sits on the left shoulder, tied by two strap bands at 1.45R and 1.1R left of
  // centre, each 0.09R wide and a little taller than the roll; the ring is its rolled end.
  Shape rollS = roundRect(fx - R * 1.65f, hy + R * 0.3f, fx - R * 0.85f, hy + R * 0.85f, R * 0.25f);
  toon(c.img, rollS, roll, c.part);
  for (float tx : {-1.45f, -1.1f})
    toon(c.img, roundRect(fx + R * tx, hy + R * 0.26f, fx + R * (tx + 0.09f), hy + R * 0.89f, R * 0.03f),
         strap, {c.part.line, 2, 3});
  stroke(c.img, circle(fx - R * 1.58f, hy + R * 0.575f, R * 0.1f), withAlpha(roll.lo, 0.9f), R * 0.02f);
  // A copper pot swinging from the right side.
  Shape pot = roundRect(fx + R * 1.3f, hy + R * 0.75f, fx + R * 1.75f, hy + R * 1.15f, R * 0.1f);
  // The handle arc goes down before the pot so the pot covers its ends.
  stroke(c.img,
         curve({fx + R * 1.35f, hy + R * 0.75f}, {fx + R * 1.52f, hy + R * 0.5f},
               {fx + R * 1.7f, hy + R * 0.75f}, 0.01f),
         c.line, R * 0.025f);
  toon(c.img, pot, copper, c.part);
  fill(c.img, roundRect(fx + R * 1.36f, hy + R * 0.82f, fx + R * 1.42f, hy + R * 1.05f, R * 0.03f),
       withAlpha(copper.hi, 0.9f));
  // Hair behind: a short bob.
  Shape bob = smoothUnion(circle(fx, hy + R * 0.1f, R * 1.1f),
                          roundRect(fx - R * 1.1f, hy, fx + R * 1.1f, hy + R * 0.95f, R * 0.3f), R * 0.2f);
  toon(c.img, bob, hair, c.part);
  cel(c, bob, hair, R * 0.2f);
  Shape body = torso(c, 0.05f);
  toon(c.img, body, shirt, c.part);
  cel(c, body, shirt, R * 0.35f);
  castShadow(c, body, circle(fx, hy, R), shirt, 0.5f);
  // Vest open over the shirt, with pockets and stitched edges.
  float vTop = hy + R * 0.95f;
  // The opening widens from 0.4R at the collar to 0.72R and runs 10 past bot; subtracting it from
  // the body leaves the two vest fronts.
  Shape opening = polygon({{fx - R * 0.2f, vTop},
                           {fx + R * 0.2f, vTop},
                           {fx + R * 0.36f, hy + R * 2.0f},
                           {fx + R * 0.36f, bot + 10},
                           {fx - R * 0.36f, bot + 10},
                           {fx - R * 0.36f, hy + R * 2.0f}});
  // Shirt buttons at 1.35R, 1.7R and 2.05R below the head centre lie inside the opening, so the
  // vest drawn next does not cover them.
  for (int i = 0; i < 3; ++i)
    toon(c.img, circle(fx, hy + R * (1.35f + i * 0.35f), R * 0.05f), band, {3, 2, 3});
  Shape vestS = body - opening;
  toon(c.img, vestS, vest, c.part);
  cel(c, vestS, vest, R * 0.35f);
  // Each side gets stitched edges down the vest front and a pocket 0.72R off centre with a pointed
  // flap and a button.
  for (float sd : {-1.0f, 1.0f}) {
    stitches(c, {fx + sd * R * 0.3f, hy + R * 1.3f}, {fx + sd * R * 0.44f, hy + R * 2.05f},
             withAlpha(vest.hi, 0.9f));
    stitches(c, {fx + sd * R * 0.45f, hy + R * 2.15f}, {fx + sd * R * 0.45f, bot}, withAlpha(vest.hi, 0.9f));
    float px = fx + sd * R * 0.72f, py = hy + R * 2.55f;
    Shape pk = roundRect(px - R * 0.2f, py, px + R * 0.2f, py + R * 0.38f, R * 0.05f);
    toon(c.img, pk, vest, c.part);
    toon(c.img,
         polygon({{px - R * 0.23f, py - R * 0.03f},
                  {px + R * 0.23f, py - R * 0.03f},
                  {px + R * 0.2f, py + R * 0.12f},
                  {px, py + R * 0.17f},
                  {px - R * 0.2f, py + R * 0.12f}}),
         vest, c.part);
    toon(c.img, circle(px, py + R * 0.1f, R * 0.04f), band, {2, 2, 2});
  }
  // Shirt sleeves, rolled and creased; the pack straps come over the shoulders.
  for (float sd : {-1.0f, 1.0f}) {
    Shape a = arm(c, sd, 0.05f);
    toon(c.img, a, shirt, c.part);
    cel(c, a, shirt, R * 0.2f);
    float ax = fx + sd * R * 1.1f;
    crease(c, {ax - sd * R * 0.12f, hy + R * 2.1f}, {ax, hy + R * 2.25f},
           {ax + sd * R * 0.14f, hy + R * 2.2f}, shirt);
    crease(c, {ax - sd * R * 0.14f, hy + R * 2.55f}, {ax + sd * R * 0.02f, hy + R * 2.68f},
           {ax + sd * R * 0.16f, hy + R * 2.6f}, shirt);
    // The pack straps come down over the sleeves from the shoulders, with a buckle 2.15R below the
    // head centre; the buckle's inner rect is cut out to make a frame.
    Shape st = capsule(fx + sd * R * 0.78f, hy + R * 0.95f, fx + sd * R * 0.92f, bot, R * 0.09f);
    toon(c.img, st, strap, {c.part.line, 3, 4});
    float by = hy + R * 2.15f;
    Shape buckle = roundRect(fx + sd * R * 0.86f - R * 0.13f, by, fx + sd * R * 0.86f + R * 0.13f,
                             by + R * 0.2f, R * 0.03f);
    toon(c.img,
         buckle - roundRect(fx + sd * R * 0.86f - R * 0.06f, by + R * 0.06f, fx + sd * R * 0.86f + R * 0.06f,
                            by + R * 0.14f, 0),
         band, c.part);
  }
  neck(c, skin);
  // Shirt collar points and a knotted neckerchief.
  for (float sd : {-1.0f, 1.0f})
    toon(c.img,
         polygon({{fx + sd * R * 0.05f, hy + R * 0.92f},
                  {fx + sd * R * 0.42f, hy + R * 0.88f},
                  {fx + sd * R * 0.3f, hy + R * 1.22f}}),
         shirt, c.part);
  // The neckerchief hangs as a triangle below the collar, and the circle drawn over it is its
  // knot.
  toon(c.img,
       polygon({{fx - R * 0.18f, hy + R * 1.0f},
                {fx + R * 0.18f, hy + R * 1.0f},
                {fx + R * 0.03f, hy + R * 1.4f}}),
       kerchief, c.part);
  toon(c.img, circle(fx, hy + R * 1.02f, R * 0.1f), kerchief, c.part);
  Shape head = circle(fx, hy, R);
  toon(c.img, head, skin, c.part);
  // The hair cap is a circle with a lower ellipse cut out for the face; its shadow falls on the
  // head before the cap is painted.
  Shape cap = circle(fx, hy, R * 1.04f) - ellipse(fx, hy + R * 0.5f, R * 0.95f, R * 0.8f);
  castShadow(c, head, cap, skin, 0.45f);
  toon(c.img, cap, hair, c.part);
  // Freckles: she has been out in the sun gathering wares.
  for (float s : {-1.0f, 1.0f})
    for (int i = 0; i < 3; ++i)
      fill(c.img,
           circle(fx + s * R * (0.5f + i * 0.07f), c.lay.eyeY + R * (0.3f - (i % 2) * 0.04f), R * 0.018f),
           rgb(0xC88A5A, 0.8f));
  // The hat: its brim throws a shadow over the hair.
  float by = hy - R * 0.55f;
  // The brim is tilted by -0.06 rad; its shadow, moved a further 0.05R down, is cast separately on
  // the face (the head minus the hair) and on the hair, each in its own tone.
  Shape brim = rotated(ellipse(fx, by, R * 1.55f, R * 0.3f), -0.06f, fx, by);
  castShadow(c, head - cap, moved(brim, 0, R * 0.05f), skin, 0.5f);
  castShadow(c, cap, moved(brim, 0, R * 0.05f), hair, 0.5f);
  // The crown is the top of an ellipse with everything from 0.05R above the brim line down cut
  // away, so the brim drawn later sits over its lower edge.
  Shape crown = ellipse(fx - R * 0.05f, by - R * 0.42f, R * 0.75f, R * 0.55f) -
                roundRect(0, by - R * 0.05f, c.lay.width, by + R, 0);
  toon(c.img, crown, hat, c.part);
  cel(c, crown, hat, R * 0.2f);
  stroke(c.img,
         curve({fx - R * 0.15f, by - R * 0.9f}, {fx - R * 0.05f, by - R * 0.6f},
               {fx - R * 0.1f, by - R * 0.3f}, 0.01f),
         withAlpha(hat.lo, 0.9f), R * 0.025f);  // the dent in the crown
  toon(c.img, brim, hat, c.part);
  cel(c, brim, hat, R * 0.12f);
  stitches(c, {fx - R * 1.25f, by + R * 0.12f}, {fx + R * 1.25f, by - R * 0.03f}, withAlpha(hat.hi, 0.9f),
           0.05f);
  // The hat band is the crown's ellipse clipped to a strip just above the brim.
  fill(c.img,
       (ellipse(fx - R * 0.05f, by - R * 0.42f, R * 0.75f, R * 0.55f) &
        roundRect(0, by - R * 0.26f, c.lay.width, by - R * 0.08f, 0)),
       band.mid);
  // The feather is tilted by -0.9 rad about its centre, with a darker quill line drawn over it.
  toon(c.img,
       rotated(ellipse(fx + R * 0.55f, by - R * 0.3f, R * 0.28f, R * 0.09f), -0.9f, fx + R * 0.55f,
               by - R * 0.3f),
       c.tn(0x5AA0D0), c.part);  // a feather
  stroke(c.img, capsule(fx + R * 0.4f, by - R * 0.1f, fx + R * 0.72f, by - R * 0.52f, 0.01f),
         withAlpha(rgb(0x2A5A80), 0.8f), R * 0.015f);
  face(c, rgb(0x7A5230), rgb(0xFF8A7A, 0.45f));
}

void tavren(Ctx& c) {
  float R = c.R, fx = c.fx, hy = c.hy, bot = c.lay.height + 40.0f;
  Tone robe = c.tn(0x34449E), hair = c.tn(0xDCE0F6), skin = c.tn(0xF8E0D2), hatT = c.tn(0x2A3888),
       gold = c.tn(0xF0C44A), mantle = c.tn(0x22307A);
  // The long hair behind falls to 2R below the head centre, under the robe drawn next.
  Shape back = smoothUnion(circle(fx, hy, R * 1.1f),
                           roundRect(fx - R * 1.15f, hy, fx + R * 1.15f, hy + R * 2.0f, R * 0.4f), R * 0.2f);
  toon(c.img, back, hair, c.part);
  cel(c, back, hair, R * 0.25f);
  Shape body = torso(c, 0.1f);
  toon(c.img, body, robe, c.part);
  cel(c, body, robe, R * 0.45f);
  // Gold trim down the front opening.
  Shape trim = polygon({{fx - R * 0.12f, hy + R * 1.1f},
                        {fx + R * 0.12f, hy + R * 1.1f},
                        {fx + R * 0.2f, bot},
                        {fx - R * 0.2f, bot}});
  toon(c.img, trim, gold, c.part);
  stroke(c.img, capsule(fx, hy + R * 1.2f, fx, bot, 0.01f), withAlpha(c.line, 0.8f), R * 0.02f);
  // The generator is seeded with a fixed string. Each of the 40 tries picks a point within ±1.6R
  // across and 1R to 4.5R below the head centre, and a star is drawn only where the robe's value
  // is below -10 and the trim's above 6, which keeps the stars inside the robe and away from the
  // gold trim.
  Rng rng("tavren-robe");
  for (int i = 0; i < 40; ++i) {
    float x = fx + rng.range(-1.6f, 1.6f) * R, y = hy + rng.range(1.0f, 4.5f) * R;
    if (body(x, y) < -10 && trim(x, y) > 6) star(c.img, x, y, R * rng.range(0.03f, 0.06f), rgb(0xFFE9A0));
  }
  // Wide sleeves, and a mantle over the shoulders with a gold hem.
  for (float sd : {-1.0f, 1.0f}) {
    // The sleeves are wider (thick 1.25) and set 0.12R further out than the plain arm.
    Shape a = arm(c, sd, 0.12f, 1.25f);
    toon(c.img, a, robe, c.part);
    cel(c, a, robe, R * 0.25f);
    float ax = fx + sd * R * 1.22f;
    crease(c, {ax - sd * R * 0.1f, hy + R * 2.7f}, {ax + sd * R * 0.02f, hy + R * 3.1f},
           {ax - sd * R * 0.02f, bot}, robe);
  }
  // The mantle is the torso widened by 0.22R, trimmed to an ellipse round the shoulders and
  // blended with a smaller ellipse that hangs lower at the front.
  Shape mant = smoothUnion(torso(c, 0.22f) & ellipse(fx, hy + R * 1.25f, R * 1.7f, R * 0.95f),
                           ellipse(fx, hy + R * 1.55f, R * 1.05f, R * 0.6f), R * 0.15f);
  // The hem is the ring between the mantle shrunk by the line width and shrunk by 0.12R; below()
  // keeps only its part lower than 1.62R under the head centre, so the gold runs along the bottom
  // edge.
  Shape mantHem = grown(mant, -c.part.line) - grown(mant, -R * 0.12f);
  toon(c.img, mant, mantle, c.part);
  cel(c, mant, mantle, R * 0.25f);
  fill(c.img, mantHem & below(c, hy + R * 1.62f), gold.mid);
  // Six points at 0.45 rad steps on an ellipse of radii 1.2R and 0.62R round the mantle's centre;
  // with angles from 0.45 to 2.7 rad their sine is positive, so all lie on the lower half, and a
  // star is drawn only where the point is at least 0.15R inside the mantle.
  for (int i = 0; i < 6; ++i) {
    float a = 0.45f + i * 0.45f, sx = fx + std::cos(a) * R * 1.2f,
          sy = hy + R * 1.25f + std::sin(a) * R * 0.62f;
    if (mant(sx, sy) < -R * 0.15f) star(c.img, sx, sy, R * 0.045f, rgb(0xFFE9A0));
  }
  castShadow(c, mant, circle(fx, hy, R), mantle, 0.55f);
  // Collar with a clock-face clasp.
  toon(c.img, ellipse(fx, hy + R * 0.95f, R * 0.7f, R * 0.2f), mantle, c.part);
  toon(c.img, circle(fx, hy + R * 1.2f, R * 0.17f), gold, c.part);
  fill(c.img, circle(fx, hy + R * 1.2f, R * 0.11f), rgb(0xFFF8E8));
  // Twelve tick dots 0.5236 rad apart, a twelfth of a turn, on a circle of 0.085R; the two hands
  // after them point up 0.07R and right 0.05R.
  for (int i = 0; i < 12; ++i) {
    float a = i * 0.5236f;
    fill(c.img, circle(fx + std::cos(a) * R * 0.085f, hy + R * 1.2f + std::sin(a) * R * 0.085f, R * 0.008f),
         rgb(0x101E61));
  }
  stroke(c.img, capsule(fx, hy + R * 1.2f, fx, hy + R * 1.13f, 0.01f), rgb(0x101E61), R * 0.02f);
  stroke(c.img, capsule(fx, hy + R * 1.2f, fx + R * 0.05f, hy + R * 1.2f, 0.01f), rgb(0x101E61), R * 0.02f);
  neck(c, skin);
  Shape head = circle(fx, hy, R);
  toon(c.img, head, skin, c.part);
  // The face opening is moved 0.1R right, so the hair covers more of the left side of the head.
  Shape cap = circle(fx, hy, R * 1.05f) - ellipse(fx + R * 0.1f, hy + R * 0.48f, R * 0.9f, R * 0.78f);
  castShadow(c, head, cap, skin, 0.45f);
  toon(c.img, cap, hair, c.part);
  // Tall hat, bending back, with a star.
  float by = hy - R * 0.62f;
  // The cone narrows from the brim and bends right to its tip, 0.95R right and 1.75R above the
  // brim line, where a star is drawn later.
  Shape cone = polygon({{fx - R * 0.78f, by},
                        {fx + R * 0.78f, by},
                        {fx + R * 0.45f, by - R * 1.1f},
                        {fx + R * 0.95f, by - R * 1.75f},
                        {fx + R * 0.05f, by - R * 1.05f}});
  // The brim is tilted by 0.05 rad and its shadow cast on face and hair before it is drawn; the
  // cone drawn after it covers the brim's upper middle.
  Shape brim = rotated(ellipse(fx, by, R * 1.45f, R * 0.28f), 0.05f, fx, by);
  castShadow(c, head - cap, moved(brim, 0, R * 0.04f), skin, 0.5f);
  castShadow(c, cap, moved(brim, 0, R * 0.04f), hair, 0.5f);
  toon(c.img, brim, hatT, c.part);
  cel(c, brim, hatT, R * 0.12f);
  toon(c.img, cone, hatT, c.part);
  cel(c, cone, hatT, R * 0.2f);
  // A gold band on the cone just above the brim, with a darker gold strip along its lower edge.
  fill(c.img, cone & roundRect(0, by - R * 0.32f, c.lay.width, by - R * 0.12f, 0), gold.mid);
  fill(c.img, cone & roundRect(0, by - R * 0.16f, c.lay.width, by - R * 0.12f, 0), gold.lo);
  star(c.img, fx + R * 0.2f, by - R * 0.7f, R * 0.16f, rgb(0xFFE27A));
  star(c.img, fx - R * 0.3f, by - R * 0.5f, R * 0.06f, rgb(0xFFE27A));
  star(c.img, fx + R * 0.95f, by - R * 1.75f, R * 0.1f, rgb(0xFFE27A));
  // Half-lidded: draw heavy lids over the eyes unless they are closed.
  face(c, rgb(0x3A4AB0), rgb(0xC88AFF, 0.35f));
  // The lids are drawn after face, over the upper part of each eye: an ellipse slightly larger
  // than the eye clipped to above 0.02R over the eye line, with a dark lid line along its lower
  // edge. They are skipped for closed eyes, which face draws as arcs.
  if (!c.ex.eyesClosed)
    for (float s : {-1.0f, 1.0f}) {
      float ex = fx + s * R * 0.42f, ey = c.lay.eyeY;
      Shape lid =
          ellipse(ex, ey, R * 0.19f, R * 0.23f) & roundRect(ex - R, ey - R, ex + R, ey - R * 0.02f, 0);
      toon(c.img, lid, skin, {0.01f, 3, 4});
      fill(c.img, capsule(ex - R * 0.18f, ey - R * 0.02f, ex + R * 0.18f, ey - R * 0.02f, R * 0.022f),
           darker(c.line, 0.3f));
    }
}

void velka(Ctx& c) {
  float R = c.R, fx = c.fx, hy = c.hy, bot = c.lay.height + 40.0f;
  Tone hair = c.tn(0x9446B0), skin = c.tn(0xFFDCC6), jacket = c.tn(0xE6CDA0), scarf = c.tn(0xE85C9E),
       goggle = c.tn(0x5A3A30), lens = c.tn(0x8AD8F0), leather = c.tn(0x7A4A30), brass = c.tn(0xE0B050);
  // Ponytail behind: it sweeps out from the back of the head and tapers to a tip.
  Shape tail;
  // The ponytail is a quadratic Bézier sampled at 41 points, each a circle whose radius shrinks
  // from 0.3R to 0.035R. At t = 0.5 the centre is 1.35R right of fx and 0.075R below hy, with
  // radius 0.1675R.
  for (int i = 0; i <= 40; ++i) {
    float t = i / 40.0f, u = 1 - t;
    float x = u * u * (fx + R * 0.8f) + 2 * u * t * (fx + R * 1.7f) + t * t * (fx + R * 1.2f);
    float y = u * u * (hy - R * 0.55f) + 2 * u * t * (hy - R * 0.2f) + t * t * (hy + R * 1.25f);
    Shape s = circle(x, y, R * lerp(0.3f, 0.035f, t));
    // The first circle starts the union; each later one is joined to it.
    tail = tail.empty() ? s : (tail | s);
  }
  toon(c.img, tail, hair, c.part);
  cel(c, tail, hair, R * 0.15f);
  stroke(c.img,
         curve({fx + R * 1.0f, hy - R * 0.45f}, {fx + R * 1.55f, hy - R * 0.1f},
               {fx + R * 1.25f, hy + R * 1.0f}, 0.01f),
         withAlpha(hair.lo, 0.9f), R * 0.02f);
  stroke(c.img,
         curve({fx + R * 1.1f, hy - R * 0.5f}, {fx + R * 1.45f, hy - R * 0.35f},
               {fx + R * 1.5f, hy + R * 0.3f}, 0.01f),
         withAlpha(hair.hi, 0.9f), R * 0.02f);
  Shape body = torso(c, 0.0f);
  toon(c.img, body, jacket, c.part);
  cel(c, body, jacket, R * 0.4f);
  castShadow(c, body, circle(fx, hy, R), jacket, 0.5f);
  // Zip down the front, and chest pockets with buttoned flaps.
  stroke(c.img, capsule(fx, hy + R * 1.2f, fx, bot, 0.01f), withAlpha(c.line, 0.7f), R * 0.02f);
  // Stitches run down both sides of the zip, 0.08R from it.
  for (float sd : {-1.0f, 1.0f})
    stitches(c, {fx + sd * R * 0.08f, hy + R * 1.25f}, {fx + sd * R * 0.08f, bot},
             withAlpha(jacket.lo, 0.9f));
  // Each chest pocket sits 0.55R off centre, with a pointed flap and a brass button drawn over it.
  for (float sd : {-1.0f, 1.0f}) {
    float px = fx + sd * R * 0.55f, py = hy + R * 1.9f;
    Shape pk = roundRect(px - R * 0.22f, py, px + R * 0.22f, py + R * 0.45f, R * 0.06f);
    toon(c.img, pk, c.tn(0xD8BC8C), c.part);
    Shape flap = polygon({{px - R * 0.25f, py - R * 0.04f},
                          {px + R * 0.25f, py - R * 0.04f},
                          {px + R * 0.25f, py + R * 0.12f},
                          {px, py + R * 0.2f},
                          {px - R * 0.25f, py + R * 0.12f}});
    toon(c.img, flap, jacket, c.part);
    toon(c.img, circle(px, py + R * 0.12f, R * 0.045f), brass, {2, 2, 2});
  }
  // Sleeves with shoulder tabs.
  for (float sd : {-1.0f, 1.0f}) {
    Shape a = arm(c, sd, 0.0f);
    toon(c.img, a, jacket, c.part);
    cel(c, a, jacket, R * 0.2f);
    float ax = fx + sd * R * 1.08f;
    crease(c, {ax - sd * R * 0.12f, hy + R * 2.3f}, {ax, hy + R * 2.45f},
           {ax + sd * R * 0.14f, hy + R * 2.4f}, jacket);
    // Each shoulder tab is tilted by ±0.5 rad about its centre, with a brass button near its inner
    // end.
    float sx = fx + sd * R * 0.98f, sy = hy + R * 1.42f;
    Shape tab = rotated(roundRect(sx - R * 0.3f, sy - R * 0.08f, sx + R * 0.3f, sy + R * 0.08f, R * 0.06f),
                        sd * 0.5f, sx, sy);
    toon(c.img, tab, c.tn(0xC8A878), c.part);
    toon(c.img, circle(sx - sd * R * 0.175f, sy - R * 0.096f, R * 0.04f), brass, {2, 2, 2});
  }
  // A satchel strap across the chest, with a brass buckle.
  Shape strapS = capsule(fx - R * 1.05f, hy + R * 1.3f, fx + R * 1.5f, bot - R * 0.3f, R * 0.11f) &
                 (body - arm(c, 1, 0));
  // The strap capsule runs from 1.05R left of centre to 1.5R right, a span of 2.55R, and is
  // clipped to the body minus the right arm, so it stops where that sleeve begins.
  toon(c.img, strapS, leather, c.part);
  // The stitches end 0.7R right of centre, 1.75R along the 2.55R span, so their end height is
  // taken at that same fraction of the strap's drop to stay on its centre line.
  stitches(c, {fx - R * 0.95f, hy + R * 1.32f},
           {fx + R * 0.7f, lerp(hy + R * 1.3f, bot - R * 0.3f, 1.75f / 2.55f)}, withAlpha(leather.hi, 0.9f));
  // The buckle's height is the strap's at bx: 1.3R along the 2.55R span, about halfway down; the
  // buckle is tilted by -0.5 rad about that point.
  float bx = fx + R * 0.25f, byy = lerp(hy + R * 1.3f, bot - R * 0.3f, (bx - (fx - R * 1.05f)) / (R * 2.55f));
  Shape buck = rotated(roundRect(bx - R * 0.14f, byy - R * 0.16f, bx + R * 0.14f, byy + R * 0.16f, R * 0.03f),
                       -0.5f, bx, byy);
  // The buckle is a frame: the shape minus itself shrunk by 0.06R.
  toon(c.img, buck - grown(buck, -R * 0.06f), brass, {2, 2, 3});
  neck(c, skin);
  Shape wrap = ellipse(fx, hy + R * 0.98f, R * 0.68f, R * 0.24f);
  Shape tailS = polygon({{fx - R * 0.2f, hy + R * 1.05f},
                         {fx - R * 0.55f, hy + R * 1.1f},
                         {fx - R * 0.62f, hy + R * 1.8f},
                         {fx - R * 0.3f, hy + R * 1.55f}});
  // The scarf's single tail hangs to the left and goes down before the wrap, which covers its top.
  toon(c.img, tailS, scarf, c.part);
  cel(c, tailS, scarf, R * 0.08f);
  toon(c.img, wrap, scarf, c.part);
  cel(c, wrap, scarf, R * 0.1f);
  crease(c, {fx - R * 0.5f, hy + R * 0.95f}, {fx - R * 0.1f, hy + R * 1.07f}, {fx + R * 0.3f, hy + R * 1.0f},
         scarf);
  // Three white dots at 0.1R, 0.28R and 0.46R right of centre, alternating 0.92R and 1.02R below,
  // clipped to the wrap.
  for (int i = 0; i < 3; ++i)
    fill(c.img, circle(fx + R * (0.1f + i * 0.18f), hy + R * (0.92f + (i % 2) * 0.1f), R * 0.03f) & wrap,
         withAlpha(rgb(0xFFFFFF), 0.7f));
  Shape head = circle(fx, hy, R);
  toon(c.img, head, skin, c.part);
  Shape cap = circle(fx, hy, R * 1.06f) - ellipse(fx + R * 0.12f, hy + R * 0.45f, R * 0.88f, R * 0.74f);
  // A triangle added to the hair on the left makes a swept fringe over the forehead.
  cap = cap | polygon({{fx - R * 0.85f, hy - R * 0.3f},
                       {fx - R * 0.25f, hy - R * 0.4f},
                       {fx - R * 0.55f, hy + R * 0.05f}});
  castShadow(c, head, cap, skin, 0.45f);
  toon(c.img, cap, hair, c.part);
  cel(c, cap, hair, R * 0.12f, 0.4f);
  // Hair tie at the root of the ponytail.
  toon(c.img,
       rotated(roundRect(fx + R * 0.78f, hy - R * 0.72f, fx + R * 0.98f, hy - R * 0.38f, R * 0.06f), -0.5f,
               fx + R * 0.88f, hy - R * 0.55f),
       scarf, c.part);
  // Goggles on the forehead.
  float gy = hy - R * 0.62f;
  // The goggle strap is a horizontal band clipped to a circle just larger than the head, so it
  // wraps round the head 0.62R above its centre.
  fill(c.img, circle(fx, hy, R * 1.07f) & roundRect(0, gy - R * 0.07f, c.lay.width, gy + R * 0.07f, 0),
       goggle.mid);
  stitches(c, {fx - R * 0.8f, gy}, {fx + R * 0.8f, gy}, withAlpha(goggle.hi, 0.6f), 0.04f);
  // Each goggle, 0.33R off centre, is a dark frame, then a brass ring, then the lens, then a
  // highlight dot and a glint.
  for (float s : {-1.0f, 1.0f}) {
    toon(c.img, circle(fx + s * R * 0.33f, gy, R * 0.24f), goggle, c.part);
    toon(c.img, circle(fx + s * R * 0.33f, gy, R * 0.19f), brass, {2, 3, 3});
    toon(c.img, circle(fx + s * R * 0.33f, gy, R * 0.15f), lens, {3, 6, 6});
    fill(c.img, circle(fx + s * R * 0.33f - R * 0.05f, gy - R * 0.05f, R * 0.04f), rgb(0xFFFFFF));
    fill(c.img,
         capsule(fx + s * R * 0.33f + R * 0.02f, gy + R * 0.08f, fx + s * R * 0.33f + R * 0.09f,
                 gy + R * 0.01f, R * 0.015f),
         withAlpha(rgb(0xFFFFFF), 0.8f));
  }
  face(c, rgb(0x9A3AA0), rgb(0xFF7AA8, 0.5f));
}

}  // namespace

// hy puts the head centre 0.12R above the eye line: with headR 100 and eyeY 300, hy = 288, and the
// part style gets a line width of 3.5 followed by 9 and 14.
Image drawBust(CastId id, const BustLayout& lay, const Expression& ex) {
  Image img(lay.width, lay.height);
  Ctx c{img, lay, ex, cast(id).line, lay.headR, lay.faceX, lay.eyeY - lay.headR * 0.12f, {}};
  c.part = {lay.headR * 0.035f, lay.headR * 0.09f, lay.headR * 0.14f};
  // An id with no case here gets the new image back with nothing drawn on it.
  switch (id) {
    case CastId::POBI:
      pobi(c);
      break;
    case CastId::SHOON:
      shoon(c);
      break;
    case CastId::LIRREL:
      lirrel(c);
      break;
    case CastId::TAVREN:
      tavren(c);
      break;
    case CastId::VELKA:
      velka(c);
      break;
  }
  return img;
}

}  // namespace assetgen
