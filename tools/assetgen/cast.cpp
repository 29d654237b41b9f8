/*
 * Draws each of the five cast members from a Pose and looks up their fixed palette data.
 * drawCastMember picks a per-character function by id. That function builds a few Tones from its
 * colours and fills a Layers set of drawing callbacks. It then hands them to assemble, which fixes
 * the back-to-front paint order for the shadow, limbs, body, head, face, hair and hat. The torso,
 * feet, arm and hand helpers are shared, and every step scales its offsets by the pose's k so one
 * pose drives all sizes.
 */
#include "tools/assetgen/cast.hpp"

#include <cmath>

namespace assetgen {
namespace {

// Indexed by cast() with the integer value of CastId, so the entries must stay in the same order
// as the enum values.
const CastMember CAST[] = {
    {CastId::POBI, rgb(0xAA140B), {rgb(0x3A1420), rgb(0x5A2A1A), rgb(0xFF7A7A, 0.5f), Eyes::OPEN, false}},
    {CastId::SHOON, rgb(0x6A4C45), {rgb(0x3A2420), rgb(0x7A5230), rgb(0xFF8A7A, 0.45f), Eyes::OPEN, false}},
    {CastId::LIRREL, rgb(0x36624A), {rgb(0x1E3A2A), rgb(0x3C8A5A), rgb(0xFF8A9A, 0.45f), Eyes::OPEN, false}},
    {CastId::TAVREN,
     rgb(0x101E61),
     {rgb(0x101E61), rgb(0x3A4AB0), rgb(0xC88AFF, 0.35f), Eyes::SLEEPY, false}},
    {CastId::VELKA, rgb(0x6F005D), {rgb(0x3A0A34), rgb(0x9A3AA0), rgb(0xFF7AA8, 0.5f), Eyes::OPEN, false}},
};

// Builds a Tone from a mid colour and the character's line colour.
Tone tn(uint32_t mid, Color line) {
  return toneOf(mid, line);
}
// Shared toon style for body parts; heads, fringes and small trims pass their own three-value
// styles.
const ToonStyle PART{1.6f, 2.5f, 3.5f};

// Builds a trapezoid from two units below the top of the body ellipse down to one unit above its
// bottom, then blends it with a slightly smaller ellipse. With bodyRx 10, k 2 and flare 2, the top
// half-width is 8 and the hem half-width is 14. The flare is the only per-character knob.
Shape torso(const Pose& p, float flare) {
  // A soft bell: narrow shoulders, wider hem.
  float k = p.k, top = p.body.y - p.bodyRy, bot = p.body.y + p.bodyRy - 1 * k;
  float hw = p.bodyRx * 0.8f, bw = p.bodyRx + flare * k;
  Shape bell =
      polygon({{p.cx - hw, top + 2 * k}, {p.cx + hw, top + 2 * k}, {p.cx + bw, bot}, {p.cx - bw, bot}});
  return smoothUnion(bell, ellipse(p.cx, p.body.y - 1 * k, p.bodyRx * 0.9f, p.bodyRy * 0.8f), 3 * k);
}

// farOnly draws only footA and nearOnly draws only footB; with both false, both feet are drawn.
// Side views use a wider foot ellipse (6 against 5.2, times k).
void feet(Image& img, const Pose& p, const Tone& t, bool farOnly, bool nearOnly) {
  float k = p.k, rx = (p.side() ? 6.0f : 5.2f) * k, ry = 3.8f * k;
  // Each foot is nudged by fx(1), so in side view it follows the facing offset.
  auto one = [&](Vec2 f) { toon(img, ellipse(f.x + p.fx(1.0f), f.y, rx, ry), t, PART); };
  if (!nearOnly) one(p.footA);
  if (!farOnly) one(p.footB);
}

void hand(Image& img, const Pose& p, Vec2 h, const Tone& t) {
  toon(img, circle(h.x, h.y, 3.8f * p.k), t, PART);
}

// Draws a sleeve capsule from a shoulder point to just above the hand, then the hand on top so it
// covers the sleeve end.
void arm(Image& img, const Pose& p, Vec2 h, const Tone& sleeve, const Tone& skin) {
  float k = p.k;
  // Side views start the sleeve at the body centre. Otherwise the shoulder sits 8k toward
  // whichever side the hand is on. With cx 50, k 1 and a hand at x 40, the shoulder is at x 42.
  float sx = p.side() ? p.cx : (h.x < p.cx ? p.cx - 8 * k : p.cx + 8 * k);
  toon(img, capsule(sx, p.body.y - 7 * k, h.x, h.y - 1.5f * k, 3.6f * k, 3.2f * k), sleeve, PART);
  hand(img, p, h, skin);
}

// Optional per-character draw steps, called by assemble at fixed points in the paint order; an
// empty function is skipped.
struct Layers {
  std::function<void(Image&, const Pose&)> behind, body, head, top, over;
};

// Paint order is the whole depth model. In side view: shadow, shaded far foot and far arm, behind,
// body, near foot, head, face, top, near arm, over. Otherwise: shadow, behind, both feet, body,
// both arms, head, face, top, over. The callbacks in l may capture the caller's locals by
// reference; they are only called inside this function.
void assemble(Image& img, const Pose& p, const CastMember& who, const FaceStyle& face, const Layers& l,
              const Tone& boots, const Tone& hands, const Tone& sleeve, bool shadow) {
  if (shadow) groundShadow(img, p.cx, p.ground - 1.5f * p.k, 17 * p.k, 4 * p.k, 0.45f);
  if (p.side()) {
    // The far limbs sit in shade.
    feet(img, p, Tone{boots.mid, boots.lo, darker(boots.lo, 0.3f), boots.line}, true, false);
    arm(img, p, p.handA, Tone{sleeve.mid, sleeve.lo, darker(sleeve.lo, 0.3f), sleeve.line},
        Tone{hands.mid, hands.lo, darker(hands.lo, 0.3f), hands.line});
  }
  if (l.behind) l.behind(img, p);
  // Front and back views put both feet behind the body; side view splits them around the body call
  // below.
  if (!p.side()) feet(img, p, boots, false, false);
  if (l.body) l.body(img, p);
  if (p.side()) feet(img, p, boots, false, true);
  if (!p.side()) {
    arm(img, p, p.handA, sleeve, hands);
    arm(img, p, p.handB, sleeve, hands);
  }
  if (l.head) l.head(img, p);
  drawFace(img, p, face);
  if (l.top) l.top(img, p);
  // The near arm is painted after the hair and hat so it crosses in front of the head layers in
  // side view.
  if (p.side()) arm(img, p, p.handB, sleeve, hands);
  if (l.over) l.over(img, p);
  (void)who;
}

// ---- Pobi: a red hood with round ears, a yellow scarf, a short cape ----
void pobi(Image& img, const Pose& p, const CastMember& who, const FaceStyle& face, bool shadow) {
  // The line colour from the cast table is used for every tone's outline, so all parts share one
  // ink.
  Color L = who.line;
  Tone red = tn(0xE0473A, L), skin = tn(0xFFDCC0, L), scarf = tn(0xF6C545, L), hair = tn(0x8A4A2A, L);
  float k = p.k;
  Layers l;
  // Callback steps capture these tones and k by reference; they run inside the assemble call at
  // the end of this function.
  l.behind = [&](Image& im, const Pose& q) {
    // Cape: behind the body, trailing away from the walk direction.
    float tx = q.side() ? -q.s * 6 * k : 0;
    Shape cape = polygon({{q.cx - 10 * k, q.body.y - 9 * k},
                          {q.cx + 10 * k, q.body.y - 9 * k},
                          {q.cx + 14 * k + tx, q.body.y + 10 * k},
                          {q.cx - 14 * k + tx, q.body.y + 10 * k}});
    toon(im, grown(cape, 1.5f * k), tn(0xB8302A, L), PART);
  };
  l.body = [&](Image& im, const Pose& q) {
    toon(im, torso(q, 2), red, PART);
    // Belt.
    Shape belt = torso(q, 2) & roundRect(q.cx - 20 * k, q.body.y + 2 * k, q.cx + 20 * k, q.body.y + 5 * k, 0);
    fill(im, belt, rgb(0x6A3A22));
    if (q.front())
      fill(im, roundRect(q.cx - 2.5f * k, q.body.y + 1.5f * k, q.cx + 2.5f * k, q.body.y + 5.5f * k, 1),
           rgb(0xF6C545));
  };
  l.head = [&](Image& im, const Pose& q) {
    // Two ears, 11k either side of the head centre. In side view both slide 2k back against the
    // facing direction.
    for (float sx : {-1.0f, 1.0f}) {
      float ex = q.head.x + sx * 11 * k + (q.side() ? -q.s * 2 * k : 0);
      toon(im, circle(ex, q.head.y - 13 * k, 5.5f * k), red, PART);
      fill(im, circle(ex, q.head.y - 13 * k, 2.6f * k), rgb(0xF59A8A));
    }
    toon(im, circle(q.head.x, q.head.y, q.headR), red, {1.8f, 4, 5});
    // Seen from behind, only a seam line is added and the face skin is skipped by returning early.
    if (q.back()) {
      stroke(im,
             curve({q.head.x, q.head.y - q.headR + 2 * k}, {q.head.x + 1 * k, q.head.y},
                   {q.head.x, q.head.y + q.headR - 2 * k}, 0.01f),
             withAlpha(L, 0.6f), 1.2f * k);
      return;
    }
    // In side view the face patch moves toward the facing side by fx(6.5) and narrows from 12.5k
    // to 9.5k.
    float fxo = q.side() ? q.fx(6.5f) : 0, rx = q.side() ? 9.5f * k : 12.5f * k;
    toon(im, ellipse(q.head.x + fxo, q.head.y + 4 * k, rx, 10.5f * k), skin, {1.4f, 2.5f, 3});
  };
  l.top = [&](Image& im, const Pose& q) {
    if (!q.back()) {
      // The fringe is a zigzag polygon just above the face. Its half-width w shrinks from 11k to
      // 8k in side view so it matches the narrower face.
      float fxo = q.side() ? q.fx(6.5f) : 0, w = q.side() ? 8 * k : 11 * k;
      float y = q.head.y - 5.5f * k, x = q.head.x + fxo;
      toon(im,
           polygon({{x - w, y - 1 * k},
                    {x + w, y - 1 * k},
                    {x + w * 0.7f, y + 4 * k},
                    {x + w * 0.35f, y + 1.5f * k},
                    {x, y + 4.5f * k},
                    {x - w * 0.35f, y + 1.5f * k},
                    {x - w * 0.7f, y + 4 * k}}),
           hair, {1.2f, 1.5f, 2});
    }
    // Scarf over the neck, its tail fluttering behind.
    toon(im, ellipse(q.cx + (q.side() ? q.fx(1) : 0), q.body.y - 9 * k, 11 * k, 4 * k), scarf, PART);
    // The scarf tail points opposite the facing sign in side view, and 7k to the right otherwise.
    float tx = q.side() ? -q.s * 11 * k : 7 * k;
    if (!q.back() || true)
      toon(im,
           polygon({{q.cx + tx * 0.4f, q.body.y - 8 * k},
                    {q.cx + tx, q.body.y - 6 * k},
                    {q.cx + tx * 1.1f, q.body.y + 1 * k},
                    {q.cx + tx * 0.6f, q.body.y - 2 * k}}),
           scarf, {1.2f, 1.5f, 2});
  };
  // Pobi's sleeves use the red hood tone, and the hands use skin.
  assemble(img, p, who, face, l, tn(0x6A3A22, L), skin, red, shadow);
}

// ---- Lirrel: long mint hair with a leaf pin, green dress, cream apron ----
void lirrel(Image& img, const Pose& p, const CastMember& who, const FaceStyle& face, bool shadow) {
  Color L = who.line;
  Tone hair = tn(0x6FCB86, L), skin = tn(0xFFE2CC, L), dress = tn(0xF0B860, L), apron = tn(0xFAF4E6, L);
  float k = p.k;
  Layers l;
  // One shape for the long hair: a head circle blended with a rounded block down to the body. It
  // is painted behind the body for front and side views, and over everything from the top step in
  // back view.
  auto hairMass = [&](const Pose& q) {
    float hx = q.head.x - (q.side() ? q.s * 3 * k : 0);
    return smoothUnion(circle(hx, q.head.y, q.headR + 1.5f * k),
                       roundRect(hx - 14 * k, q.head.y, hx + 14 * k, q.body.y - 1 * k, 7 * k), 4 * k);
  };
  l.behind = [&](Image& im, const Pose& q) {
    if (!q.back()) toon(im, hairMass(q), hair, PART);
  };
  l.body = [&](Image& im, const Pose& q) {
    toon(im, torso(q, 4), dress, PART);
    // The apron: a bib on straps, a tie at the waist and a flared skirt with a scalloped hem and
    // a pocket, so it reads as cloth and not as a box stuck on the dress.
    float y = q.body.y, x = q.cx + (q.side() ? q.fx(3) : 0), half = q.side() ? 0.6f : 1.0f;
    // From behind, only a thin apron band across the waist shows, so the rest is skipped.
    if (q.back()) {
      fill(im, torso(q, 4) & roundRect(q.cx - 20 * k, y - 1 * k, q.cx + 20 * k, y + 1.5f * k, 0), apron.lo);
      return;
    }
    // Shoulder straps are drawn only in front view.
    if (q.front())
      for (float sx : {-1.0f, 1.0f})
        fill(im, capsule(x + sx * 5 * k, y - 6 * k, x + sx * 7.5f * k, y - 10.5f * k, 0.9f * k), apron.lo);
    Shape bib = roundRect(x - 5 * k * half, y - 7 * k, x + 5 * k * half, y + 1 * k, 1.5f * k);
    std::vector<Vec2> skirtPts = {{x - 7 * k * half, y},
                                  {x + 7 * k * half, y},
                                  {x + 9.5f * k * half, y + 8 * k},
                                  {x - 9.5f * k * half, y + 8 * k}};
    Shape skirt = polygon(skirtPts);
    // Four scallop circles along the hem, evenly spaced. With k 1 and half 1, their centres sit at
    // x offsets -7, -2.33, 2.33 and 7.
    for (int i = 0; i < 4; ++i) {
      float hx = x + (-7.0f + i * 14.0f / 3) * k * half;
      skirt = skirt | circle(hx, y + 7.8f * k, 2.9f * k * (q.side() ? 0.8f : 1.0f));
    }
    Shape ap = smoothUnion(bib, skirt, 1.5f * k);
    // In side view the apron is clipped to a slightly grown torso so the narrowed skirt never
    // spills past the body outline.
    if (q.side()) ap = ap & grown(torso(q, 4), 1.5f * k);
    toon(im, ap, apron, {1.2f, 1.5f, 2});
    fill(im,
         roundRect(x - 8 * k * half, y - 0.5f * k, x + 8 * k * half, y + 1.8f * k, 0.8f * k) &
             grown(torso(q, 4), 0.5f),
         rgb(0x6FCB86));
    // Side view trails the tie ends behind the waist; front view gets a pocket with a button
    // instead.
    if (q.side()) {
      // The tie's ends flutter behind.
      float bx = q.cx - q.fx(9);
      fill(im, capsule(bx, y + 0.5f * k, bx - q.fx(4), y + 5 * k, 1.2f * k), rgb(0x6FCB86));
    } else {
      Shape pocket = roundRect(x - 3.5f * k, y + 3 * k, x + 3.5f * k, y + 6.5f * k, 1.2f * k);
      stroke(im, pocket, withAlpha(L, 0.45f), 0.8f * k);
      fill(im, circle(x + 1.5f * k, y + 4.6f * k, 0.9f * k), rgb(0x6FCB86));
    }
  };
  // Runs in the last layer because, in back view, the top step has already covered the back with
  // hairMass; drawing the bow here keeps it on top of the hair.
  l.over = [&](Image& im, const Pose& q) {
    if (!q.back()) return;
    // Seen from behind: the apron's bow below the hair.
    Tone tie = tn(0x6FCB86, L);
    float y = q.body.y + 0.5f * k;
    // Two loops tilted by plus and minus 0.35 about their own centres, with two tails and a knot
    // circle drawn last to hide the joins.
    toon(im, rotated(ellipse(q.cx - 4 * k, y, 4 * k, 2.4f * k), 0.35f, q.cx - 4 * k, y), tie, {1, 1, 1.5f});
    toon(im, rotated(ellipse(q.cx + 4 * k, y, 4 * k, 2.4f * k), -0.35f, q.cx + 4 * k, y), tie, {1, 1, 1.5f});
    fill(im,
         capsule(q.cx - 1 * k, y + 1 * k, q.cx - 3 * k, y + 7 * k, 1.1f * k) |
             capsule(q.cx + 1 * k, y + 1 * k, q.cx + 3 * k, y + 7 * k, 1.1f * k),
         tie.mid);
    toon(im, circle(q.cx, y, 1.8f * k), tie, {0.8f, 0.5f, 1});
  };
  l.head = [&](Image& im, const Pose& q) {
    toon(im, circle(q.head.x, q.head.y, q.headR - 0.5f * k), skin, {1.6f, 3, 4});
  };
  l.top = [&](Image& im, const Pose& q) {
    Shape cap = circle(q.head.x, q.head.y, q.headR + 1 * k);
    if (q.front()) {
      // Front fringe: the hair cap with a face-shaped ellipse cut out, plus two side locks.
      Shape fringe = cap - ellipse(q.head.x, q.head.y + 8 * k, 14 * k, 11.5f * k);
      // Side locks framing the face.
      fringe = fringe |
               roundRect(q.head.x - 17 * k, q.head.y - 2 * k, q.head.x - 11 * k, q.head.y + 14 * k, 3 * k) |
               roundRect(q.head.x + 11 * k, q.head.y - 2 * k, q.head.x + 17 * k, q.head.y + 14 * k, 3 * k);
      toon(im, fringe, hair, {1.6f, 3, 4});
    } else if (q.side()) {
      // Side view cuts the face hole toward the facing side by fx(7).
      Shape fringe = cap - ellipse(q.head.x + q.fx(7), q.head.y + 6 * k, 13 * k, 13 * k);
      toon(im, fringe, hair, {1.6f, 3, 4});
    } else {
      toon(im, hairMass(q), hair, {1.6f, 3, 5});
    }
    // Leaf pin with a small flower.
    float px = q.head.x + (q.side() ? -q.s * 6 * k : 10 * k), py = q.head.y - 11 * k;
    toon(im, rotated(ellipse(px, py, 5 * k, 2.5f * k), -0.6f, px, py), tn(0x2E8A3E, L), {1.2f, 1, 1.5f});
    fill(im, circle(px + 3 * k, py + 2 * k, 2.6f * k), rgb(0xFFF1F6));
    fill(im, circle(px + 3 * k, py + 2 * k, 1.1f * k), rgb(0xF5B942));
  };
  assemble(img, p, who, face, l, tn(0x7A4A2A, L), skin, dress, shadow);
}

// ---- Shoon: a wide-brimmed hat and a big pack full of wares ----
void shoon(Image& img, const Pose& p, const CastMember& who, const FaceStyle& face, bool shadow) {
  Color L = who.line;
  Tone hat = tn(0xA8784E, L), band = tn(0xE0B04A, L), hair = tn(0xEEC07A, L), skin = tn(0xFFDCC4, L);
  Tone shirt = tn(0xF2E6D0, L), vest = tn(0x8E5E44, L), pack = tn(0x7A5236, L), roll = tn(0xC8D8E8, L);
  float k = p.k;
  Layers l;
  // The pack is drawn relative to q.cx with an extra horizontal shift dx. The bedroll sits above
  // the bag, and a stroked flap and a buckle go on the front.
  auto drawPack = [&](Image& im, const Pose& q, float dx) {
    float x = q.cx + dx, y = q.body.y - 6 * k;
    toon(im, roundRect(x - 13 * k, y - 12 * k, x + 13 * k, y + 14 * k, 4 * k), pack, PART);
    toon(im, roundRect(x - 15 * k, y - 19 * k, x + 15 * k, y - 11 * k, 4 * k), roll, PART);
    stroke(im, roundRect(x - 8 * k, y - 2 * k, x + 8 * k, y + 9 * k, 2 * k), withAlpha(L, 0.7f), 1.0f * k);
    fill(im, circle(x, y + 1 * k, 1.4f * k), rgb(0xE0B04A));
  };
  l.behind = [&](Image& im, const Pose& q) {
    // The pack hangs behind the body in front and side views, shifted backward by 9k in side view.
    // Back view draws it in the over step instead, so it covers the body.
    if (q.front()) drawPack(im, q, 0);
    if (q.side()) drawPack(im, q, -q.s * 9 * k);
    // A hair circle slightly larger than the head and shifted down, visible around the head's
    // edge.
    toon(im, circle(q.head.x - (q.side() ? q.s * 2 * k : 0), q.head.y + 2 * k, q.headR + 1 * k), hair, PART);
  };
  l.body = [&](Image& im, const Pose& q) {
    toon(im, torso(q, 2), shirt, PART);
    Shape t = torso(q, 2);
    // Front view shows an open vest: torso minus a centre strip, plus two suspender capsules. Side
    // view keeps only the rear part of the torso, clipped by fx offsets. Back view fills the whole
    // torso with the vest.
    if (q.front()) {
      toon(im, t - roundRect(q.cx - 5 * k, q.body.y - 14 * k, q.cx + 5 * k, q.body.y + 14 * k, 2 * k), vest,
           PART);
      fill(im, capsule(q.cx - 9 * k, q.body.y - 9 * k, q.cx - 6 * k, q.body.y + 2 * k, 1.5f * k),
           rgb(0x5A3A28));
      fill(im, capsule(q.cx + 9 * k, q.body.y - 9 * k, q.cx + 6 * k, q.body.y + 2 * k, 1.5f * k),
           rgb(0x5A3A28));
    } else if (q.side()) {
      toon(im, t & roundRect(q.cx - q.fx(14), q.body.y - 14 * k, q.cx + q.fx(2), q.body.y + 14 * k, 0), vest,
           PART);
    } else {
      toon(im, t, vest, PART);
    }
  };
  l.head = [&](Image& im, const Pose& q) {
    // In back view the head disc takes the hair tone, since no face skin shows.
    toon(im, circle(q.head.x, q.head.y + 1 * k, q.headR - 1 * k), q.back() ? hair : skin, {1.6f, 3, 4});
    if (q.front())
      toon(im,
           circle(q.head.x, q.head.y + 1 * k, q.headR - 1 * k) -
               ellipse(q.head.x, q.head.y + 9 * k, 15 * k, 11 * k),
           hair, {1.4f, 2, 3});
    if (q.side())
      toon(im,
           circle(q.head.x, q.head.y + 1 * k, q.headR - 1 * k) -
               ellipse(q.head.x + q.fx(8), q.head.y + 8 * k, 11 * k, 11 * k),
           hair, {1.4f, 2, 3});
  };
  l.top = [&](Image& im, const Pose& q) {
    float hy = q.head.y - 9 * k, hx = q.head.x;
    toon(im, ellipse(hx, hy, 25 * k, 6.5f * k), hat, PART);  // brim
    toon(im,
         ellipse(hx, hy - 6 * k, 13 * k, 10 * k) -
             roundRect(hx - 30 * k, hy - 1 * k, hx + 30 * k, hy + 30 * k, 0),
         hat,
         PART);  // crown
    // The band is a strip clipped to the crown ellipse, so its ends follow the crown's curve.
    fill(im,
         roundRect(hx - 12.5f * k, hy - 4.5f * k, hx + 12.5f * k, hy - 1.2f * k, 1) &
             ellipse(hx, hy - 6 * k, 13 * k, 10 * k),
         band.mid);
  };
  l.over = [&](Image& im, const Pose& q) {
    if (q.back()) drawPack(im, q, 0);
  };
  assemble(img, p, who, face, l, tn(0x5A3A2A, L), skin, shirt, shadow);
}

// ---- Tavren: tall, in a starry navy robe and a pointed hat, long silver hair ----
void tavren(Image& img, const Pose& p, const CastMember& who, const FaceStyle& face, bool shadow) {
  Color L = who.line;
  Tone robe = tn(0x34449E, L), hair = tn(0xDCE0F6, L), skin = tn(0xF8E0D2, L), hatT = tn(0x2A3888, L),
       gold = tn(0xF0C44A, L);
  float k = p.k;
  Layers l;
  auto hairMass = [&](const Pose& q) {
    float hx = q.head.x - (q.side() ? q.s * 3 * k : 0);
    return smoothUnion(circle(hx, q.head.y, q.headR + 1 * k),
                       roundRect(hx - 15 * k, q.head.y, hx + 15 * k, q.body.y - 2 * k, 6 * k), 4 * k);
  };
  // The robe is built once from p, not from the callback's pose, and reused by the body step. This
  // relies on assemble passing the same pose it was given. The robe runs from the top of the body
  // down to 5k above the ground, with a rounded hem ellipse.
  Shape robeShape = [&]() {
    float top = p.body.y - p.bodyRy;
    Shape bell = polygon({{p.cx - 9 * k, top},
                          {p.cx + 9 * k, top},
                          {p.cx + 17 * k, p.ground - 5 * k},
                          {p.cx - 17 * k, p.ground - 5 * k}});
    return smoothUnion(bell, ellipse(p.cx, p.ground - 6 * k, 17 * k, 4 * k), 2 * k);
  }();
  l.behind = [&](Image& im, const Pose& q) {
    if (!q.back()) toon(im, hairMass(q), hair, PART);
  };
  l.body = [&](Image& im, const Pose& q) {
    toon(im, robeShape, robe, PART);
    // Stars on the robe.
    for (Vec2 s : {Vec2{-8, 6}, Vec2{7, 2}, Vec2{2, 12}, Vec2{-4, -2}, Vec2{10, 11}}) {
      float x = q.cx + s.x * k, y = q.body.y + s.y * k;
      // A star is drawn only where robeShape at its centre is below -2, so offsets that land on or
      // near the robe's outline are skipped.
      if (robeShape(x, y) < -2) fill(im, circle(x, y, 1.0f * k), rgb(0xFFE9A0));
    }
    if (!q.back()) {
      toon(im, circle(q.cx + q.fx(1), q.body.y - 8 * k, 3 * k), gold, {1, 1, 1.5f});
      fill(im, capsule(q.cx - 8 * k, q.body.y - 10 * k, q.cx + 8 * k, q.body.y - 10 * k, 1.0f * k), gold.mid);
    }
  };
  l.head = [&](Image& im, const Pose& q) {
    toon(im, circle(q.head.x, q.head.y, q.headR - 1 * k), q.back() ? hair : skin, {1.6f, 3, 4});
  };
  l.top = [&](Image& im, const Pose& q) {
    // In back view the long hair is painted over the head here instead of behind the body.
    if (q.back()) toon(im, hairMass(q), hair, PART);
    Shape cap = circle(q.head.x, q.head.y, q.headR);
    if (q.front()) toon(im, cap - ellipse(q.head.x, q.head.y + 9 * k, 14 * k, 11 * k), hair, {1.4f, 2, 3});
    if (q.side())
      toon(im, cap - ellipse(q.head.x + q.fx(7), q.head.y + 7 * k, 13 * k, 13 * k), hair, {1.4f, 2, 3});
    // The hat: brim, then a tall cone bending back.
    float hy = q.head.y - 10 * k, hx = q.head.x, bend = q.side() ? -q.s * 8 * k : 5 * k;
    Shape cone = polygon({{hx - 13 * k, hy},
                          {hx + 13 * k, hy},
                          {hx + 3 * k + bend * 0.5f, hy - 20 * k},
                          {hx + bend, hy - 31 * k},
                          {hx - 2 * k + bend * 0.4f, hy - 20 * k}});
    toon(im, ellipse(hx, hy, 22 * k, 5.5f * k), hatT, PART);
    toon(im, cone, hatT, PART);
    // The gold hat band is clipped to the cone so it narrows with it.
    fill(im, cone & roundRect(hx - 20 * k, hy - 6 * k, hx + 20 * k, hy - 2.5f * k, 0), gold.mid);
    // The sparkle sits at 40 percent of the bend, 15k above the brim, roughly on the cone's
    // centreline.
    float sx = hx + bend * 0.4f, sy = hy - 15 * k, r = 3 * k;
    fill(im, sparkle(sx, sy, r, 0.3f), rgb(0xFFE27A));
  };
  assemble(img, p, who, face, l, tn(0x1E2A6A, L), skin, robe, shadow);
}

// ---- Velka: purple ponytail, explorer's goggles, pink scarf, tan jacket ----
void velka(Image& img, const Pose& p, const CastMember& who, const FaceStyle& face, bool shadow) {
  Color L = who.line;
  Tone hair = tn(0x9446B0, L), skin = tn(0xFFDCC6, L), jacket = tn(0xE6CDA0, L), scarf = tn(0xE85C9E, L);
  Tone goggle = tn(0x5A3A30, L), lens = tn(0x8AD8F0, L);
  float k = p.k;
  Layers l;
  auto ponytail = [&](Image& im, const Pose& q) {
    // Sway comes from the pose's bob divided by k and times 1.5. With bob 2 and k 2, the tail's
    // end moves 1.5 to the side.
    float sway = (q.bob / k) * 1.5f;
    // The tail roots at the back of the head: 13k behind centre in side view, and centred
    // otherwise.
    float bx = q.head.x - (q.side() ? q.s * 13 * k : 0), by = q.head.y - 6 * k;
    Shape tail = capsule(bx, by, bx - (q.side() ? q.s * 8 * k : 0) + sway, by + 20 * k, 5 * k, 2.5f * k);
    toon(im, tail, hair, PART);
  };
  // The tail goes behind the body in front and side views. Back view draws it in the top step,
  // after the hair cap, so it lies on top.
  l.behind = [&](Image& im, const Pose& q) {
    if (!q.back()) ponytail(im, q);
  };
  l.body = [&](Image& im, const Pose& q) {
    toon(im, torso(q, 1), jacket, PART);
    Shape t = torso(q, 1);
    // The belt strip is clipped to the torso, like Pobi's.
    fill(im, t & roundRect(q.cx - 20 * k, q.body.y + 3 * k, q.cx + 20 * k, q.body.y + 6 * k, 0),
         rgb(0x6A3A24));
    if (q.front())
      stroke(im, capsule(q.cx, q.body.y - 8 * k, q.cx, q.body.y + 9 * k, 0.01f), withAlpha(L, 0.5f), 1.0f);
  };
  l.head = [&](Image& im, const Pose& q) {
    toon(im, circle(q.head.x, q.head.y, q.headR), q.back() ? hair : skin, {1.6f, 3, 4});
  };
  l.top = [&](Image& im, const Pose& q) {
    Shape cap = circle(q.head.x, q.head.y, q.headR + 1 * k);
    if (q.front()) {
      Shape fringe = cap - ellipse(q.head.x + 2 * k, q.head.y + 8 * k, 14 * k, 11 * k);
      fringe = fringe | polygon({{q.head.x - 14 * k, q.head.y - 4 * k},
                                 {q.head.x - 4 * k, q.head.y - 6 * k},
                                 {q.head.x - 9 * k, q.head.y + 2 * k}});
      toon(im, fringe, hair, {1.6f, 3, 4});
    } else if (q.side()) {
      toon(im, cap - ellipse(q.head.x + q.fx(7), q.head.y + 6 * k, 13 * k, 13 * k), hair, {1.6f, 3, 4});
    } else {
      toon(im, cap, hair, {1.6f, 3, 4});
      ponytail(im, q);
    }
    // Goggles pushed up on the forehead.
    float gy = q.head.y - 9 * k;
    // The strap is a horizontal band clipped to a circle slightly larger than the head, so it
    // wraps the head outline in every view.
    Shape strap = (circle(q.head.x, q.head.y, q.headR + 1.2f * k) &
                   roundRect(q.head.x - 30 * k, gy - 1.5f * k, q.head.x + 30 * k, gy + 1.5f * k, 0));
    fill(im, strap, goggle.mid);
    if (!q.back()) {
      float o = q.side() ? q.fx(7) : 0;
      // Side view shows one goggle at the facing offset and front view shows two, 5.5k apart
      // either way. gs and the loop count switch together.
      const float both[2] = {-5.5f, 5.5f}, one[1] = {0.0f};
      const float* gs = q.side() ? one : both;
      for (int gi = 0; gi < (q.side() ? 1 : 2); ++gi) {
        float gx = gs[gi];
        toon(im, circle(q.head.x + o + gx * k, gy, 4.2f * k), goggle, {1.2f, 1, 1.5f});
        // Each lens is a smaller circle over the frame at the same centre.
        toon(im, circle(q.head.x + o + gx * k, gy, 2.6f * k), lens, {0.01f, 1, 1.2f});
      }
    }
    // Scarf.
    toon(im, ellipse(q.cx + (q.side() ? q.fx(1) : 0), q.body.y - 9 * k, 11 * k, 4 * k), scarf, PART);
    if (!q.back()) {
      // Velka's scarf tail points left by 6k in front view, and against the facing sign in side
      // view. It is hidden from behind.
      float tx = q.side() ? -q.s * 10 * k : -6 * k;
      toon(im,
           polygon({{q.cx + tx * 0.3f, q.body.y - 8 * k},
                    {q.cx + tx, q.body.y - 5 * k},
                    {q.cx + tx * 0.9f, q.body.y + 3 * k},
                    {q.cx + tx * 0.5f, q.body.y - 1 * k}}),
           scarf, {1.2f, 1.5f, 2});
    }
  };
  assemble(img, p, who, face, l, tn(0x5A3020, L), skin, jacket, shadow);
}

}  // namespace

// No range check. The id's integer value indexes CAST directly, so it must be one of the five
// listed entries.
const CastMember& cast(CastId id) {
  return CAST[static_cast<int>(id)];
}

// Sends drawing to the character's function by who.id. An id outside the five cases draws nothing.
// The character's palette comes from who, so a table entry with a mismatched id would draw with
// that entry's line colour.
void drawCastMember(Image& img, const Pose& p, const CastMember& who, const FaceStyle& face, bool shadow) {
  switch (who.id) {
    case CastId::POBI:
      return pobi(img, p, who, face, shadow);
    case CastId::SHOON:
      return shoon(img, p, who, face, shadow);
    case CastId::LIRREL:
      return lirrel(img, p, who, face, shadow);
    case CastId::TAVREN:
      return tavren(img, p, who, face, shadow);
    case CastId::VELKA:
      return velka(img, p, who, face, shadow);
  }
}

}  // namespace assetgen
