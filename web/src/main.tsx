// Installs the backend's entry point before anything else can miss an event.
import './bridge';
import './global.css';
import { boot } from './boot/Boot';

boot(document.getElementById('root'));
