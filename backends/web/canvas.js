// The page's 2D canvas as the game's canvas where the browser gives no WebGL (backends/web/canvas.h):
// each picture is drawn with drawImage through its transform, so the browser's own rasteriser does
// the blending, scaling and turning. Pictures live in JfImages.pictures (backends/web/images.js):
// ImageBitmaps its worker decoded, or canvases made here from pixels the game decoded itself. A
// tinted picture is drawn from a tinted copy, kept for the next frames.
mergeInto(LibraryManager.library, {
  $JfCanvas__deps: ['$JfImages'],
  $JfCanvas__postset: 'JfCanvas.tinted = new Map();',
  $JfCanvas: {
    context: null,
    kept: null,      // the last frame of the scene before, for its fade
    tinted: null,    // 'picture r g b' -> a tinted copy
    maxTinted: 64,
    page: function() {
      if (!JfCanvas.context) {
        JfCanvas.context = Module.canvas.getContext('2d', { alpha: false });
        // The first change's keep made the kept surface and its context and read the page's
        // canvas for the first time, a sixth of that frame: done once in a task of its own.
        setTimeout(JfCanvas.keep, 500);
      }
      return JfCanvas.context;
    },
    keep: function() {
      const w = Module.canvas.width, h = Module.canvas.height;
      if (!JfCanvas.kept || JfCanvas.kept.width !== w || JfCanvas.kept.height !== h) JfCanvas.kept = JfCanvas.surface(w, h);
      JfCanvas.kept.getContext('2d').drawImage(Module.canvas, 0, 0);
    },
    surface: function(width, height) {
      if (typeof OffscreenCanvas !== 'undefined') return new OffscreenCanvas(width, height);
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      return canvas;
    },
    tint: function(id, picture, r, g, b) {
      const key = id + ' ' + r + ' ' + g + ' ' + b;
      let copy = JfCanvas.tinted.get(key);
      if (copy) return copy;
      copy = JfCanvas.surface(picture.width, picture.height);
      const c = copy.getContext('2d');
      c.drawImage(picture.image, 0, 0);
      // Multiplied by the colour, then cut back to the picture's own alpha.
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
      c.fillRect(0, 0, picture.width, picture.height);
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(picture.image, 0, 0);
      if (JfCanvas.tinted.size >= JfCanvas.maxTinted) JfCanvas.tinted.delete(JfCanvas.tinted.keys().next().value);
      JfCanvas.tinted.set(key, copy);
      return copy;
    },
  },

  jf_canvas_size__deps: ['$JfCanvas'],
  jf_canvas_size: function(into) {
    HEAP32[into >> 2] = Module.canvas.width;
    HEAP32[(into >> 2) + 1] = Module.canvas.height;
  },

  jf_canvas_clear__deps: ['$JfCanvas'],
  jf_canvas_clear: function(r, g, b) {
    const page = JfCanvas.page();
    page.setTransform(1, 0, 0, 1, 0, 0);
    page.globalAlpha = 1;
    page.fillStyle = 'rgb(' + r + ',' + g + ',' + b + ')';
    page.fillRect(0, 0, Module.canvas.width, Module.canvas.height);
  },

  jf_canvas_fill__deps: ['$JfCanvas'],
  jf_canvas_fill: function(x, y, w, h, r, g, b, a) {
    const page = JfCanvas.page();
    page.setTransform(1, 0, 0, 1, 0, 0);
    page.globalAlpha = 1;
    page.fillStyle = 'rgba(' + r + ',' + g + ',' + b + ',' + a / 255 + ')';
    page.fillRect(x, y, w, h);
  },

  jf_canvas_draw__deps: ['$JfCanvas'],
  jf_canvas_draw: function(id, a, b, c, d, e, f, r, g, bl, alpha, smooth) {
    const picture = JfImages.pictures.get(id);
    if (!picture || !picture.image) return;
    const page = JfCanvas.page();
    const image = r < 255 || g < 255 || bl < 255 ? JfCanvas.tint(id, picture, r, g, bl) : picture.image;
    page.setTransform(a, b, c, d, e, f);
    page.globalAlpha = alpha;
    page.imageSmoothingEnabled = !!smooth;
    page.drawImage(image, 0, 0);
  },

  jf_canvas_keep__deps: ['$JfCanvas'],
  jf_canvas_keep: function() {
    JfCanvas.keep();
  },

  jf_canvas_draw_kept__deps: ['$JfCanvas'],
  jf_canvas_draw_kept: function(alpha) {
    if (!JfCanvas.kept) return;
    const page = JfCanvas.page();
    page.setTransform(1, 0, 0, 1, 0, 0);
    page.globalAlpha = alpha;
    page.drawImage(JfCanvas.kept, 0, 0);
  },

  jf_canvas_picture__deps: ['$JfCanvas'],
  jf_canvas_picture: function(id, rgba, width, height) {
    const surface = JfCanvas.surface(width, height);
    const pixels = new Uint8ClampedArray(HEAPU8.buffer.slice(rgba, rgba + width * height * 4));
    surface.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    JfImages.pictures.set(id, { image: surface, width: width, height: height });
  },

  jf_canvas_release__deps: ['$JfCanvas'],
  jf_canvas_release: function(id) {
    const picture = JfImages.pictures.get(id);
    if (picture && picture.image && picture.image.close) picture.image.close();
    JfImages.pictures.delete(id);
    for (const key of JfCanvas.tinted.keys()) if (key.startsWith(id + ' ')) JfCanvas.tinted.delete(key);
  },
});
