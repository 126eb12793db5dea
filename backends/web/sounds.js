// The browser's own audio decoding for the game's clips (backends/web/sounds.h): decodeAudioData
// decodes away from the page's thread, through an offline context at the game's mix rate, so the
// samples come at that rate; a clip of several channels is folded to mono as the game's own
// decoder folds it. The samples stay on the JavaScript side until the game takes them.
mergeInto(LibraryManager.library, {
  $JfSounds__postset: 'JfSounds.clips = new Map(); JfSounds.finished = [];',
  $JfSounds: {
    clips: null,     // ticket -> Float32Array once decoded; null while decoding
    finished: null,  // [ticket, samples, error]
    context: null,
    lastError: '',
    arrived: function(ticket, samples, error) {
      if (!JfSounds.clips.has(ticket)) return;  // let go meanwhile
      if (error) JfSounds.clips.delete(ticket);
      else JfSounds.clips.set(ticket, samples);
      JfSounds.finished.push([ticket, samples ? samples.length : 0, error]);
    },
  },

  jf_sounds_start__deps: ['$JfSounds'],
  jf_sounds_start: function(ticket, bytes, size, rate) {
    JfSounds.clips.set(ticket, null);
    const fail = (e) => JfSounds.arrived(ticket, null, 'cannot decode it (' + (e && e.message || e) + ')');
    try {
      if (!JfSounds.context) JfSounds.context = new OfflineAudioContext(1, 1, rate);
      JfSounds.context.decodeAudioData(HEAPU8.slice(bytes, bytes + size).buffer).then((buffer) => {
        let mono = buffer.getChannelData(0);
        if (buffer.numberOfChannels > 1) {
          mono = new Float32Array(mono);
          for (let c = 1; c < buffer.numberOfChannels; c++) {
            const channel = buffer.getChannelData(c);
            for (let i = 0; i < mono.length; i++) mono[i] += channel[i];
          }
          for (let i = 0; i < mono.length; i++) mono[i] /= buffer.numberOfChannels;
        }
        JfSounds.arrived(ticket, mono, '');
      }, fail);
    } catch (e) {
      fail(e);
    }
  },

  // The next finished decode: info gets [ticket, samples]; returns 0 when there is none, 1 when
  // decoded, and 2 when not (jf_sounds_error then says why).
  jf_sounds_next__deps: ['$JfSounds'],
  jf_sounds_next: function(info) {
    const done = JfSounds.finished.shift();
    if (!done) return 0;
    HEAP32[info >> 2] = done[0];
    HEAP32[(info >> 2) + 1] = done[1];
    JfSounds.lastError = done[2];
    return done[2] ? 2 : 1;
  },

  jf_sounds_error__deps: ['$JfSounds'],
  jf_sounds_error: function(into, size) {
    stringToUTF8(JfSounds.lastError || '', into, size);
  },

  jf_sounds_take__deps: ['$JfSounds'],
  jf_sounds_take: function(ticket, into) {
    const samples = JfSounds.clips.get(ticket);
    if (samples) HEAPF32.set(samples, into >> 2);
    JfSounds.clips.delete(ticket);
  },

  jf_sounds_release__deps: ['$JfSounds'],
  jf_sounds_release: function(ticket) {
    JfSounds.clips.delete(ticket);
  },
});
