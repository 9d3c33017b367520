// Save video: the browser's own recorder on a copy of the picture, offered as a file at the end.
import { $ } from './dom.js';
import { frame, onPictureShown } from './picture.js';
import { announce, events } from './state.js';

// The copy is 1600x1200, the smallest 4:3 size that is a whole multiple of 320x200 both
// ways (5 and 6), made from the frame as it is, so every pixel keeps its shape whatever the
// picture mode.
export const video = {
  recorder: null,
  canvas: null,
  chunks: [],
  supported: typeof MediaRecorder === 'function' && typeof HTMLCanvasElement.prototype.captureStream === 'function',
  type() {
    const types = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm', 'video/mp4'];
    return types.find(t => MediaRecorder.isTypeSupported(t)) || '';
  },
  start() {
    if (!this.canvas) {
      this.canvas = document.createElement('canvas');
      this.canvas.width = 1600;
      this.canvas.height = 1200;
      this.context = this.canvas.getContext('2d', { alpha: false });
      this.context.imageSmoothingEnabled = false;
    }
    this.frame();
    const type = this.type();
    this.chunks = [];
    this.recorder = new MediaRecorder(this.canvas.captureStream(), type ? { mimeType: type, videoBitsPerSecond: 8e6 } : {});
    this.recorder.ondataavailable = event => { if (event.data.size > 0) this.chunks.push(event.data); };
    this.recorder.onstop = () => this.offer();
    this.recorder.start();
    $('video').setAttribute('aria-pressed', 'true');
    $('video').textContent = 'Stop video';
  },
  frame() {
    if (this.recorder) this.context.drawImage(frame, 0, 0, this.canvas.width, this.canvas.height);
  },
  stop() {
    if (!this.recorder) return;
    const recorder = this.recorder;
    this.recorder = null;
    recorder.stop();
    $('video').setAttribute('aria-pressed', 'false');
    $('video').textContent = 'Save video';
  },
  offer() {
    const type = (this.chunks[0] && this.chunks[0].type) || 'video/webm';
    const blob = new Blob(this.chunks, { type });
    const link = $('download-video');
    if (link.href) URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(blob);
    link.download = type.includes('mp4') ? 'quorvane.mp4' : 'quorvane.webm';
    link.textContent = 'Download the video (' + link.download + ', ' + Math.round(blob.size / 1024) + ' KiB)';
    link.hidden = false;
    $('offers').hidden = false;
    announce(events.videoOffered, { type, bytes: blob.size });
  },
};

onPictureShown(() => video.frame());
