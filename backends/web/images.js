// The browser's own PNG decoding for the game's pictures (backends/web/images.h), in a Web Worker
// so that neither the decode nor the copy out of it lands on the page's thread: ImageDecoder where
// the browser has it (exact straight-alpha pixels), else createImageBitmap drawn into an
// OffscreenCanvas. The RGBA pixels stay on the JavaScript side until the game copies them into a
// texture, a few rows a frame; only what is being copied ever reaches the engine's memory. For the
// page's 2D canvas (backends/web/canvas.js) the worker makes ImageBitmaps, drawn as they are.
mergeInto(LibraryManager.library, {
  $JfImages__postset: 'JfImages.pictures = new Map(); JfImages.finished = [];',
  $JfImages: {
    pictures: null,  // ticket -> { width, height, rgba } once decoded; null while decoding
    finished: null,  // [ticket, width, height, opaque, error]
    worker: null,    // false: none could be made
    lastError: '',
    asPictures: false,
    // Whether every pixel of a PNG is opaque, from its chunks: no alpha channel and no
    // transparency in its palette.
    opaquePng: function(bytes) {
      const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      if (bytes.length < 33) return 0;
      const type = bytes[25];
      if (type === 4 || type === 6) return 0;
      for (let at = 8; at + 8 <= bytes.length;) {
        const length = view.getUint32(at);
        const name = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
        if (name === 'IDAT' || name === 'IEND') return 1;
        if (name === 'tRNS') {
          if (type !== 3) return 0;
          for (let i = 0; i < length; i++) if (bytes[at + 8 + i] !== 255) return 0;
        }
        at += 12 + length;
      }
      return 1;
    },
    // Runs in the worker (or, where no worker can be had, on the page): PNG bytes to RGBA.
    decode: async function(bytes, asPicture, opaquePng) {
      if (asPicture) {
        const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        return { width: image.width, height: image.height, opaque: opaquePng(bytes), image };
      }
      let width, height, rgba;
      if (typeof ImageDecoder !== 'undefined') {
        const decoder = new ImageDecoder({ data: bytes, type: 'image/png', premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        try {
          const { image } = await decoder.decode();
          try {
            width = image.displayWidth;
            height = image.displayHeight;
            const format = image.format || '';
            if (/^(RGB|BGR)[AX]$/.test(format)) {
              rgba = new Uint8Array(width * height * 4);
              await image.copyTo(rgba);
              if (format.startsWith('BGR')) {
                for (let i = 0; i < rgba.length; i += 4) {
                  const b = rgba[i];
                  rgba[i] = rgba[i + 2];
                  rgba[i + 2] = b;
                }
              }
              if (format.endsWith('X')) for (let i = 3; i < rgba.length; i += 4) rgba[i] = 255;
            }
          } finally {
            image.close();
          }
        } finally {
          decoder.close();
        }
      }
      if (!rgba) {
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
        width = bitmap.width;
        height = bitmap.height;
        const context = new OffscreenCanvas(width, height).getContext('2d', { willReadFrequently: true });
        context.drawImage(bitmap, 0, 0);
        bitmap.close();
        rgba = new Uint8Array(context.getImageData(0, 0, width, height).data.buffer);
      }
      let opaque = 1;
      for (let i = 3; i < rgba.length; i += 4) {
        if (rgba[i] !== 255) {
          opaque = 0;
          break;
        }
      }
      return { width, height, opaque, rgba };
    },
    arrived: function(ticket, result) {
      if (!JfImages.pictures.has(ticket)) {  // let go meanwhile
        if (result.image) result.image.close();
        return;
      }
      if (result.error) {
        JfImages.pictures.delete(ticket);
        JfImages.finished.push([ticket, 0, 0, 0, result.error]);
        return;
      }
      JfImages.pictures.set(ticket, result);
      JfImages.finished.push([ticket, result.width, result.height, result.opaque, '']);
    },
    start: function(ticket, bytes, path) {
      if (JfImages.worker === null) {
        try {
          const source = 'const decode = ' + JfImages.decode.toString() + ';\n' +
            'const opaquePng = ' + JfImages.opaquePng.toString() + ';\n' +
            'onmessage = (e) => decode(e.data.bytes, e.data.asPicture, opaquePng).then(' +
            '(r) => postMessage({ ticket: e.data.ticket, result: r }, [r.image || r.rgba.buffer]),' +
            '(err) => postMessage({ ticket: e.data.ticket, result: { error: "cannot decode it (" + err.message + ")" } }));';
          JfImages.worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
          JfImages.worker.onmessage = (e) => JfImages.arrived(e.data.ticket, e.data.result);
        } catch (e) {
          console.warn('Jam Factory: pictures are decoded on the page (' + e.message + ')');
          JfImages.worker = false;
        }
      }
      JfImages.pictures.set(ticket, null);
      // Decoded by the page while the engine started (web/index.html, the first scene's pictures).
      const early = JfImages.asPictures && Module['jfEarlyPictures'] && Module['jfEarlyPictures'][path];
      if (early) {
        delete Module['jfEarlyPictures'][path];
        Module['jfEarlyTaken']++;
        const opaque = JfImages.opaquePng(bytes);
        early.then((image) => JfImages.arrived(ticket, { width: image.width, height: image.height, opaque: opaque, image: image }),
          (err) => JfImages.arrived(ticket, { error: 'cannot decode it (' + err.message + ')' }));
        return;
      }
      if (JfImages.worker) {
        JfImages.worker.postMessage({ ticket: ticket, bytes: bytes, asPicture: JfImages.asPictures }, [bytes.buffer]);
        return;
      }
      JfImages.decode(bytes, JfImages.asPictures, JfImages.opaquePng).then((r) => JfImages.arrived(ticket, r),
        (err) => JfImages.arrived(ticket, { error: 'cannot decode it (' + err.message + ')' }));
    },
  },

  jf_images_start__deps: ['$JfImages'],
  jf_images_start: function(ticket, bytes, size, path) {
    JfImages.start(ticket, HEAPU8.slice(bytes, bytes + size), UTF8ToString(path));
  },

  // The next finished decode: info gets [ticket, width, height, opaque]; returns 0 when there is
  // none, 1 when decoded, and 2 when not (jf_images_error then says why).
  jf_images_next__deps: ['$JfImages'],
  jf_images_next: function(info) {
    const done = JfImages.finished.shift();
    if (!done) return 0;
    HEAP32.set(done.slice(0, 4), info >> 2);
    JfImages.lastError = done[4];
    return done[4] ? 2 : 1;
  },

  jf_images_error__deps: ['$JfImages'],
  jf_images_error: function(into, size) {
    stringToUTF8(JfImages.lastError || '', into, size);
  },

  jf_images_rows__deps: ['$JfImages'],
  jf_images_rows: function(ticket, y, rows, into) {
    const picture = JfImages.pictures.get(ticket);
    if (!picture) return;
    const row = picture.width * 4;
    HEAPU8.set(picture.rgba.subarray(y * row, (y + rows) * row), into);
  },

  jf_images_release__deps: ['$JfImages'],
  jf_images_release: function(ticket) {
    const picture = JfImages.pictures.get(ticket);
    if (picture && picture.image && picture.image.close) picture.image.close();
    JfImages.pictures.delete(ticket);
  },

  // From now on ImageBitmaps for the page's 2D canvas; 0 where the browser cannot make them.
  jf_images_as_pictures__deps: ['$JfImages'],
  jf_images_as_pictures: function() {
    JfImages.asPictures = typeof createImageBitmap === 'function';
    return JfImages.asPictures ? 1 : 0;
  },
});
