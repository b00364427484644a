// The lighting of several neighbouring pixels at once, written once for any
// lane count. It is included by SxShading.cpp inside a namespace that first
// defines the vector types VF (floats) and VI (32-bit integers) and the
// operations used below; every lane runs exactly the operations of the
// one-pixel path, in the same order and precision (vector arithmetic rounds
// like scalar arithmetic), so a picture is the same whichever path lit a
// pixel. Branches of the one-pixel path become masks: a term a lane would
// skip is added as +0, which cannot change a stored byte.

// std::min (std::max (0, v), 255) truncated; vmax (v, 0) is 0 for NaN, as
// the scalar form.
inline VI clamp255v (VF v) noexcept
{
    return cvtt (vmin (vmax (v, zeroF()), splat (255.0f)));
}

inline VF powLanes (VF x, float y) noexcept
{
    const VF usable = cmpgt (x, splat (kTiny));
    const VI bits = asInt (x);
    VI e = isub (iand (isrl (bits, 23), splatI (0xff)), splatI (127));
    VF m = asFloat (ior (iand (bits, splatI (0x007fffff)), splatI (0x3f800000)));
    const VF big = cmpgt (m, splat (kSqrt2));
    m = select (big, mul (m, splat (0.5f)), m);
    e = isub (e, asInt (big)); // + 1 where big (the mask is -1)

    const VF t = div (sub (m, splat (1.0f)), add (m, splat (1.0f)));
    const VF t2 = mul (t, t);
    VF series = add (mul (t2, splat (kInv7)), splat (kInv5));
    series = add (mul (series, t2), splat (kInv3));
    series = add (mul (series, t2), splat (1.0f));
    const VF log2x = add (cvt (e), mul (mul (t, series), splat (kTwoOverLn2)));

    VF z = vmax (mul (splat (y), log2x), splat (-126.0f));
    z = vmin (z, splat (127.0f));
    const VF zr = add (z, splat (0.5f));
    VI ti = cvtt (zr);
    VF fi = cvt (ti);
    const VF over = cmpgt (fi, zr);
    ti = iadd (ti, asInt (over)); // - 1 where over
    fi = select (over, sub (fi, splat (1.0f)), fi);
    const VF f = sub (z, fi);
    const VF f2 = mul (f, f);
    const VF p01 = add (splat (kE0), mul (splat (kE1), f));
    const VF p23 = add (splat (kE2), mul (splat (kE3), f));
    const VF p45 = add (splat (kE4), mul (splat (kE5), f));
    const VF q = add (p01, mul (f2, add (p23, mul (f2, p45))));
    const VF scale = asFloat (isll (iadd (ti, splatI (127)), 23));
    return select (usable, mul (q, scale), splat (y == 0.0f ? 1.0f : 0.0f));
}

inline VF channelOf (VI pixels, int shift) noexcept
{
    return cvt (iand (isrl (pixels, shift), splatI (0xff)));
}

// Shades as many neighbouring pixels of one row as a vector has lanes; all of them have both
// horizontal neighbours inside the row. `Translucent` is the setup's
// `translucent`: without it the pixels keep their alpha, and the lit alpha
// is not worked out at all.
template <bool Translucent>
inline void shadeLanes (const LaneSetup& k, SxPixel* out, const uint8_t* maskBytes, const float* above,
                        const float* current, const float* below, float nz) noexcept
{
    const VF zero = zeroF();

    // Mask and mix; lanes with mask 0 keep their pixel.
    VF mf = splat (1.0f);
    VI skip = splatI (0);
    if (maskBytes != nullptr)
    {
        const VI mi = loadMaskBytes (maskBytes);
        skip = icmpeq (mi, splatI (0));
        mf = byteFractions (cvt (mi));
    }
    const VF mix = mul (mf, splat (k.opacity));

    // The unit normal.
    const VF nxRaw = sub (loadF (current - 1), loadF (current + 1));
    const VF nyRaw = sub (loadF (above), loadF (below));
    const VF nzRaw = splat (nz);
    const VF len = vsqrt (add (add (mul (nxRaw, nxRaw), mul (nyRaw, nyRaw)), mul (nzRaw, nzRaw)));
    const VF good = band (cmpgt (len, zero), cmplt (len, splat (std::numeric_limits<float>::infinity())));
    const VF inverse = div (splat (1.0f), len);
    const VF n0 = select (good, mul (nxRaw, inverse), zero);
    const VF n1 = select (good, mul (nyRaw, inverse), zero);
    const VF n2 = select (good, mul (nzRaw, inverse), splat (1.0f));

    // The pixel passed in and the working copy that is lit.
    const VI original = loadPixels (out);
    VI passed = original;
    VI lit = original;
    if (k.fixedColour)
    {
        const VI fixedAlpha = cvtt (mul (splat (k.fixedAlpha), mf));
        passed = ior (iand (splatI ((int) k.fixedWord), splatI ((int) 0xffffff00u)), fixedAlpha);
        lit = splatI ((int) k.fixedWord);
    }

    const VF a = byteFractions (channelOf (lit, 0));
    const VF r = byteFractions (channelOf (lit, 8));
    const VF g = byteFractions (channelOf (lit, 16));
    const VF b = byteFractions (channelOf (lit, 24));

    VF R = mul (r, splat (k.ambient[1]));
    VF G = mul (g, splat (k.ambient[2]));
    VF B = mul (b, splat (k.ambient[3]));
    VF A = Translucent ? mul (a, splat (k.ambient[0])) : zero;

    for (const auto& l : k.lights->directional)
    {
        const VF lr = splat (l.red), lg = splat (l.green), lb = splat (l.blue), li = splat (l.intensity);
        const VF d = add (add (mul (n0, splat (l.dx)), mul (n1, splat (l.dy))), mul (n2, splat (l.dz)));
        const VF lit1 = cmpgt (d, zero);
        if (anyLane (lit1))
        {
            R = add (R, band (lit1, mul (mul (lr, r), d)));
            G = add (G, band (lit1, mul (mul (lg, g), d)));
            B = add (B, band (lit1, mul (mul (lb, b), d)));
            if (Translucent)
                A = add (A, band (lit1, mul (mul (li, a), d)));
            const VF sp = mul (mul (mul (powLanes (d, k.shininess), splat (k.specularMultiplier)), splat (2.0f)),
                               splat (k.specular));
            R = add (R, band (lit1, mul (lr, sp)));
            G = add (G, band (lit1, mul (lg, sp)));
            B = add (B, band (lit1, mul (lb, sp)));
            if (Translucent)
                A = add (A, band (lit1, mul (li, sp)));
        }

        if (k.caustic > 0.0f)
        {
            const VF dm = add (sub (mul (splat (l.dx), n0), mul (splat (l.dy), n1)), mul (splat (l.dz), n2));
            const VF lit2 = cmpgt (dm, zero);
            if (! anyLane (lit2))
                continue;
            const VF dmSafe = band (lit2, dm);
            const VF inner = sub (add (mul (vsqrt (dmSafe), splat (0.16f)), mul (dmSafe, splat (0.84f))), splat (0.024f));
            const VF cn = mul (vmax (inner, zero), splat (k.caustic));
            const VF kk = splat (l.intensity * 0.6667f);
            R = add (R, band (lit2, mul (mul (kk, r), cn)));
            G = add (G, band (lit2, mul (mul (kk, g), cn)));
            B = add (B, band (lit2, mul (mul (kk, b), cn)));
            if (Translucent)
                A = add (A, band (lit2, mul (mul (kk, a), cn)));
            const VF w = mul (mul (powLanes (cn, kCausticExponent), splat (2.346f)), splat (0.44f));
            const VF wk = band (lit2, mul (w, kk));
            R = add (R, wk);
            G = add (G, wk);
            B = add (B, wk);
            if (Translucent)
                A = add (A, wk);
        }
    }

    const VF ex = splat (k.exposure);
    R = mul (R, ex);
    G = mul (G, ex);
    B = mul (B, ex);
    VI ra = iand (passed, splatI (0xff));
    if (Translucent)
    {
        A = mul (A, ex);
        A = add (A, a);
        ra = clamp255v (mul (A, splat (255.0f)));
    }
    VI rr = clamp255v (mul (R, splat (255.0f)));
    VI rg = clamp255v (mul (G, splat (255.0f)));
    VI rb = clamp255v (mul (B, splat (255.0f)));

    // Mixed from the pixel passed in toward the result: c (1 - t) + o t.
    // Where every lane mixes by 1 that is the result itself (c x 0 + o,
    // with o a whole number of 0 to 255), as the one-pixel path takes it.
    if (! allLanes (cmpeq (mix, splat (1.0f))))
    {
        const VF u = sub (splat (1.0f), mix);
        if (Translucent)
            ra = clamp255v (add (mul (channelOf (passed, 0), u), mul (cvt (ra), mix)));
        rr = clamp255v (add (mul (channelOf (passed, 8), u), mul (cvt (rr), mix)));
        rg = clamp255v (add (mul (channelOf (passed, 16), u), mul (cvt (rg), mix)));
        rb = clamp255v (add (mul (channelOf (passed, 24), u), mul (cvt (rb), mix)));
    }

    VI shaded = ior (ior (ra, isll (rr, 8)), ior (isll (rg, 16), isll (rb, 24)));
    shaded = selectInt (skip, original, shaded);
    storePixels (out, shaded);
}
